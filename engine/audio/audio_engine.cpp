/*
 * Plays clips through a fixed table of slots, where slot i drives mixer voice i. play picks a
 * slot, stamps it with a new generation and starts the mixer; later calls check the handle's
 * generation before they touch the slot. Clips come from a cache filled by loadClip or by one
 * worker thread, whose results enter the cache only in pollLoads on the game thread. endFrame
 * closes each frame: it flushes the mixer, advances the device, frees ended slots and drops clips
 * the mixer has passed.
 */
#include "engine/audio/audio_engine.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/resources.hpp"
#include "engine/audio/audio_device.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/core/log.hpp"

namespace eng {

namespace {
constexpr float kPauseBelowScale = 0.1f;
const std::vector<std::string> kClipExtensions = {".ogg", ".wav", ""};

VoiceParams paramsOf(const PlayOptions& o) {
  VoiceParams p;
  p.volume = o.volume;
  p.pitch = o.pitch;
  p.loop = o.loop;
  p.mute = o.mute;
  p.paused = o.paused;
  p.ignoreListenerPause = o.ignoreListenerPause;
  p.group = o.group;
  return p;
}
}  // namespace

// The device comes first because it decides the sample rate the mixer is built with. It is started
// last, since a real device may call into the mixer from its own thread from then on.
AudioEngine::AudioEngine(Engine& engine, AudioConfig cfg, std::unique_ptr<AudioDevice> device)
    : engine_(engine), cfg_(cfg), device_(std::move(device)) {
  cfg_.voices = std::max(cfg_.voices, 1);
  cfg_.musicVoices = std::max(cfg_.musicVoices, 0);
  if (!device_) device_ = makeNullAudioDevice(cfg_.nullSampleRate);
  mixer_ = std::make_unique<Mixer>(device_->sampleRate(), cfg_.voices + cfg_.musicVoices);
  slots_.resize(std::size_t(cfg_.voices + cfg_.musicVoices));
  device_->start(*mixer_);
}

AudioEngine::~AudioEngine() {
  {
    // Setting the flag under the mutex means the worker cannot check it, miss the change and then
    // sleep through the notify. Jobs still queued are abandoned; one being decoded is finished
    // before join returns.
    std::lock_guard lock(jobsMutex_);
    stopWorker_ = true;
  }
  jobsCv_.notify_all();
  if (worker_.joinable()) worker_.join();
  // The device goes first: it may still be calling into the mixer, which reads the clips.
  device_.reset();
}

// ---- clips

AudioEngine::Loaded AudioEngine::readClip(const Resources& res, const std::string& path) {
  // Runs on the game thread and on the worker, so it touches no engine members. Failures travel
  // back in Loaded and are logged later by report.
  Loaded r;
  auto found = res.findWithExtension(path, kClipExtensions);
  std::optional<std::vector<std::uint8_t>> bytes;
  if (found) bytes = res.readBytes(*found);
  if (!bytes) {
    r.missing = true;
    return r;
  }
  r.clip = decodeAudio(*bytes, path, &r.error);
  return r;
}

void AudioEngine::report(const std::string& path, const Loaded& r) {
  // insert fails for a path already in reported_, which is what limits the log to one line per
  // path.
  if (r.clip || !reported_.insert(path).second) return;
  if (r.missing)
    log::warn("Audio clip not found: " + path);
  else
    log::error("Audio clip could not be decoded: " + path + " (" + r.error + ")");
}

ClipPtr AudioEngine::loadClip(const std::string& path) {
  auto it = cache_.find(path);
  if (it != cache_.end()) {
    // A null entry records an earlier failure, so the file is not read again until
    // unloadUnusedClips drops the entry.
    if (!it->second) report(path, {nullptr, true, {}});
    return it->second;
  }
  Loaded r = readClip(engine_.resources(), path);
  report(path, r);
  cache_[path] = r.clip;
  return r.clip;
}

ClipPtr AudioEngine::cachedClip(const std::string& path) const {
  auto it = cache_.find(path);
  return it == cache_.end() ? nullptr : it->second;
}

std::size_t AudioEngine::unloadUnusedClips() {
  std::size_t n = 0;
  for (auto it = cache_.begin(); it != cache_.end();) {
    // A use count of 1 means only the cache holds the clip; one in a slot or in retired_ has
    // another owner and stays. Null entries go too but are not counted, so a missing path gets a
    // fresh try afterwards.
    if (!it->second || it->second.use_count() == 1) {
      n += it->second ? 1 : 0;
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
  return n;
}

std::shared_ptr<const ClipLoad> AudioEngine::loadClipAsync(const std::string& path) {
  // Requests for a path that is still loading share one ClipLoad, so it is decoded once.
  for (auto& p : pending_)
    if (p->path_ == path) return p;
  auto load = std::make_shared<ClipLoad>();
  load->path_ = path;
  auto it = cache_.find(path);
  if (it != cache_.end()) {
    // This load never enters pending_, so it is done at once, even when the cached entry is null.
    load->clip_ = it->second;
    load->done_ = true;
    return load;
  }
  pending_.push_back(load);
  {
    std::lock_guard lock(jobsMutex_);
    jobs_.push_back(load);
    // The thread is made on the first real request; a game that never loads in the background has
    // no worker.
    if (!worker_.joinable()) worker_ = std::thread([this] { worker(); });
  }
  jobsCv_.notify_all();
  return load;
}

void AudioEngine::worker() {
  const Resources& res = engine_.resources();
  for (;;) {
    std::shared_ptr<ClipLoad> job;
    {
      std::unique_lock lock(jobsMutex_);
      jobsCv_.wait(lock, [&] { return stopWorker_ || !jobs_.empty(); });
      if (stopWorker_) {
        // The WAV reader leaves per-thread error state that SDL frees only on request.
        SDL_TLSCleanup();
        return;
      }
      job = std::move(jobs_.front());
      jobs_.pop_front();
      // Set under the same lock as the pop. Otherwise a waiting pollLoads could see an empty queue
      // and an idle worker while this job is still unread.
      busy_ = true;
    }
    Loaded r = readClip(res, job->path_);
    job->result_ = std::move(r.clip);
    job->missing_ = r.missing;
    job->error_ = std::move(r.error);
    // The release store publishes result_, missing_ and error_; pollLoads reads them only after
    // its acquire load sees true. The worker must not touch those fields after this line.
    job->ready_.store(true, std::memory_order_release);
    {
      std::lock_guard lock(jobsMutex_);
      // Cleared after ready_ is set, so a pollLoads that waited for idle finds all its loads
      // ready.
      busy_ = false;
    }
    idleCv_.notify_all();
  }
}

void AudioEngine::pollLoads(bool waitForAll) {
  if (pending_.empty()) return;
  if (waitForAll) {
    std::unique_lock lock(jobsMutex_);
    idleCv_.wait(lock, [&] { return jobs_.empty() && !busy_; });
  }
  for (auto it = pending_.begin(); it != pending_.end();) {
    ClipLoad& l = **it;
    if (!l.ready_.load(std::memory_order_acquire)) {
      ++it;
      continue;
    }
    Loaded r{std::move(l.result_), l.missing_, std::move(l.error_)};
    report(l.path_, r);
    auto& cached = cache_[l.path_];
    // loadClip may have cached the same path meanwhile. A clip already there wins, so callers
    // share one copy; a null entry is replaced.
    if (!cached) cached = r.clip;
    l.clip_ = cached;
    l.done_ = true;
    it = pending_.erase(it);
  }
}

// ---- voices

AudioEngine::Slot* AudioEngine::live(Voice v) {
  return const_cast<Slot*>(static_cast<const AudioEngine*>(this)->live(v));
}

// A sound that has ended counts as stale here even before reapFinished frees its slot. restart
// therefore makes its own checks instead of calling this.
const AudioEngine::Slot* AudioEngine::live(Voice v) const {
  if (!v || v.slot >= slots_.size()) return nullptr;
  const Slot& s = slots_[v.slot];
  if (s.state == State::Free || s.generation != v.generation || finished(v.slot)) return nullptr;
  return &s;
}

// The mixer's status may still describe an earlier play on this voice. Comparing playId keeps a
// slot that was just restarted from being taken for ended.
bool AudioEngine::finished(std::size_t i) const {
  VoiceStatus st = mixer_->status(int(i));
  return st.finished && st.playId == slots_[i].playId;
}

void AudioEngine::release(std::size_t i) {
  Slot& s = slots_[i];
  if (s.clip) retired_.emplace_back(mixer_->submitted(), std::move(s.clip));
  s.clip.reset();
  s.state = State::Free;
  // No handle from play has generation 0, so clearing it makes the outstanding handles to this
  // slot stale.
  s.generation = 0;
}

void AudioEngine::reapFinished() {
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].state != State::Free && finished(i)) release(i);
}

// Returns a free slot index, or -1 when all candidates are more important. Slots below musicEnd
// are reserved for music; with the default 2 and 48 voices, music has 0..1 and the rest 2..49.
// Ended sounds are reaped first so that nothing live is taken needlessly.
int AudioEngine::allocate(const PlayOptions& o, const std::string& path) {
  reapFinished();
  const int musicEnd = cfg_.musicVoices, all = int(slots_.size());
  auto freeIn = [&](int from, int to) {
    for (int i = from; i < to; ++i)
      if (slots_[std::size_t(i)].state == State::Free) return i;
    return -1;
  };
  // The least important voice that is not more important than the newcomer; the oldest of equals.
  auto victimIn = [&](int from, int to) {
    int best = -1;
    for (int i = from; i < to; ++i) {
      const Slot& s = slots_[std::size_t(i)];
      // Lower numbers matter more: a newcomer at 128 passes over a voice at 100 but may take one
      // at 128 or 200, and 200 goes first.
      if (s.o.priority < o.priority) continue;
      if (best < 0) {
        best = i;
        continue;
      }
      const Slot& b = slots_[std::size_t(best)];
      if (s.o.priority > b.o.priority || (s.o.priority == b.o.priority && s.order < b.order)) best = i;
    }
    return best;
  };
  int i = -1;
  if (o.music) {
    i = freeIn(0, musicEnd);
    // Music would rather borrow a free general voice than cut off other music. Other sounds never
    // get a music slot.
    if (i < 0) i = freeIn(musicEnd, all);
    if (i < 0) i = victimIn(0, musicEnd);
    if (i < 0) i = victimIn(musicEnd, all);
  } else {
    i = freeIn(musicEnd, all);
    if (i < 0) i = victimIn(musicEnd, all);
  }
  if (i < 0) {
    log::debug("No free audio voice for " + path);
    return -1;
  }
  Slot& s = slots_[std::size_t(i)];
  if (s.state != State::Free) {
    log::debug("Audio voice of " + (s.clip ? s.clip->path : std::string("?")) + " taken for " + path);
    mixer_->stop(i);
    release(std::size_t(i));
  }
  return i;
}

// Shared by play and restart. It leaves the generation alone, so a restarted voice keeps its
// handle, while the new playId tells this run from the last.
void AudioEngine::startSlot(std::size_t i, const ClipPtr& source, const PlayOptions& o) {
  Slot& s = slots_[i];
  // A streamed clip plays from an instance of its own: one decoder per play.
  ClipPtr clip = openStream(source, o.startAt, o.loop);
  // One that cannot be opened plays silence (the mixer ends a start without a clip at once).
  if (!clip && reported_.insert(source->path).second) log::error("Audio clip could not be streamed: " + source->path);
  // The mixer is given a raw clip pointer, so the replaced clip must outlive its use. With
  // submitted() at 7 it is stamped 8, and endFrame drops it once renderedThrough() reaches 8.
  if (s.clip && s.clip != clip) retired_.emplace_back(mixer_->submitted() + 1, std::move(s.clip));
  s.clip = clip;
  s.o = o;
  s.o.priority = std::clamp(o.priority, 0, 256);
  s.state = o.paused ? State::Paused : State::Playing;
  s.order = ++order_;
  ++s.playId;
  // On wraparound 0 is skipped, as it is the playId of a slot that was never started.
  if (s.playId == 0) ++s.playId;
  mixer_->start(int(i), s.playId, clip.get(), paramsOf(o), std::max(o.startAt, 0.0));
}

Voice AudioEngine::play(const ClipPtr& clip, const PlayOptions& o) {
  if (!clip) return {};
  int i = allocate(o, clip->path);
  if (i < 0) return {};
  Slot& s = slots_[std::size_t(i)];
  // Generation 0 means an empty handle, so the counter steps over it when it wraps.
  if (++nextGeneration_ == 0) ++nextGeneration_;
  s.generation = nextGeneration_;
  startSlot(std::size_t(i), clip, o);
  return {std::uint32_t(i), s.generation};
}

Voice AudioEngine::play(const std::string& path, const PlayOptions& o) { return play(loadClip(path), o); }

bool AudioEngine::restart(Voice v, const ClipPtr& clip, const PlayOptions& o) {
  if (!v || v.slot >= slots_.size()) return false;
  Slot& s = slots_[v.slot];
  // A voice that just ended is still its caller's to start again.
  if (s.state == State::Free || s.generation != v.generation) return false;
  if (!clip) {
    stop(v);
    return false;
  }
  startSlot(v.slot, clip, o);
  return true;
}

void AudioEngine::stop(Voice v) {
  if (!live(v)) return;
  mixer_->stop(int(v.slot));
  release(v.slot);
}

void AudioEngine::stopAll() {
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].state != State::Free) {
      mixer_->stop(int(i));
      release(i);
    }
}

void AudioEngine::pushParams(std::size_t i) { mixer_->update(int(i), paramsOf(slots_[i].o)); }

void AudioEngine::pause(Voice v) {
  Slot* s = live(v);
  if (!s || s->state == State::Paused) return;
  s->state = State::Paused;
  s->o.paused = true;
  pushParams(v.slot);
}

void AudioEngine::resume(Voice v) {
  Slot* s = live(v);
  if (!s || s->state != State::Paused) return;
  s->state = State::Playing;
  s->o.paused = false;
  pushParams(v.slot);
}

bool AudioEngine::isPlaying(Voice v) const {
  const Slot* s = live(v);
  return s && s->state == State::Playing;
}

bool AudioEngine::isPaused(Voice v) const {
  const Slot* s = live(v);
  return s && s->state == State::Paused;
}

// Each setter stores the value in the slot and resends the whole parameter set; expr can adjust
// value first, as setGroup does to turn an unknown id into 0.
#define ENG_AUDIO_SETTER(fn, type, field, expr) \
  void AudioEngine::fn(Voice v, type value) {   \
    Slot* s = live(v);                          \
    if (!s) return;                             \
    s->o.field = expr;                          \
    pushParams(v.slot);                         \
  }
ENG_AUDIO_SETTER(setVolume, float, volume, value)
ENG_AUDIO_SETTER(setPitch, float, pitch, value)
ENG_AUDIO_SETTER(setLoop, bool, loop, value)
ENG_AUDIO_SETTER(setMute, bool, mute, value)
ENG_AUDIO_SETTER(setIgnoreListenerPause, bool, ignoreListenerPause, value)
ENG_AUDIO_SETTER(setGroup, GroupId, group, value < groupNames_.size() ? value : GroupId(0))
#undef ENG_AUDIO_SETTER

void AudioEngine::setPriority(Voice v, int priority) {
  // Nothing is pushed to the mixer: priority matters only to allocate.
  if (Slot* s = live(v)) s->o.priority = std::clamp(priority, 0, 256);
}

double AudioEngine::position(Voice v) const {
  const Slot* s = live(v);
  if (!s) return 0;
  VoiceStatus st = mixer_->status(int(v.slot));
  // Until the mixer reports on this playId its position belongs to another play, so the requested
  // start is returned instead.
  return st.playId == s->playId ? st.position : s->o.startAt;
}

void AudioEngine::setPosition(Voice v, double seconds) {
  if (!live(v)) return;
  mixer_->seek(int(v.slot), seconds);
}

VoiceInfo AudioEngine::describe(std::size_t i) const {
  const Slot& s = slots_[i];
  VoiceInfo info;
  info.voice = {std::uint32_t(i), s.generation};
  info.path = s.clip ? s.clip->path : std::string();
  info.group = groupName(s.o.group);
  info.volume = s.o.volume;
  info.pitch = s.o.pitch;
  // Volume 0.5 in a group at 0.5 with master 0.8 gives 0.2.
  info.effectiveVolume = s.o.mute ? 0.0f : std::max(s.o.volume, 0.0f) * groupGain(s.o.group) * master_;
  info.loop = s.o.loop;
  info.mute = s.o.mute;
  info.ignoreListenerPause = s.o.ignoreListenerPause;
  info.music = s.o.music;
  info.paused = s.state == State::Paused;
  info.heldByListener = listenerPaused_ && !s.o.ignoreListenerPause;
  info.priority = s.o.priority;
  VoiceStatus st = mixer_->status(int(i));
  bool current = st.playId == s.playId;
  info.position = current ? st.position : s.o.startAt;
  info.elapsed = current ? st.elapsed : 0.0;
  float pitch = std::clamp(s.o.pitch, 0.0f, 16.0f);
  // A 3 s clip at pitch 2 takes 1.5 s. Pitch 0 never gets through the clip, so it reports 0 rather
  // than dividing by zero.
  info.duration = s.clip && pitch > 0 ? s.clip->length() / pitch : 0.0;
  return info;
}

std::optional<VoiceInfo> AudioEngine::info(Voice v) const {
  if (!live(v)) return std::nullopt;
  return describe(v.slot);
}

std::vector<VoiceInfo> AudioEngine::voices() const {
  std::vector<VoiceInfo> out;
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].state != State::Free && !finished(i)) out.push_back(describe(i));
  return out;
}

// ---- groups and the listener

GroupId AudioEngine::group(const std::string& name) {
  // An id is the name's index in groupNames_, and groupGains_ runs parallel to it. Groups are not
  // removed, so ids stay valid.
  for (std::size_t i = 0; i < groupNames_.size(); ++i)
    if (groupNames_[i] == name) return GroupId(i);
  if (groupNames_.size() >= std::size_t(Mixer::kMaxGroups)) {
    if (reported_.insert("group:" + name).second)
      log::error("Too many audio mixer groups; \"" + name + "\" plays without a group");
    return 0;
  }
  groupNames_.push_back(name);
  groupGains_.push_back(1.0f);
  return GroupId(groupNames_.size() - 1);
}

const std::string& AudioEngine::groupName(GroupId g) const { return groupNames_[g < groupNames_.size() ? g : 0]; }

void AudioEngine::setGroupGain(GroupId g, float gain) {
  // Group 0 stands for no group and keeps its gain of 1.
  if (g == 0 || g >= groupGains_.size()) return;
  groupGains_[g] = std::max(gain, 0.0f);
  mixer_->setGroupGain(g, groupGains_[g]);
}

float AudioEngine::groupGain(GroupId g) const { return g < groupGains_.size() ? groupGains_[g] : 1.0f; }

void AudioEngine::setMasterVolume(float v) {
  master_ = std::max(v, 0.0f);
  mixer_->setMasterGain(master_);
}

void AudioEngine::setListenerPaused(bool paused) {
  if (paused == listenerPaused_) return;
  listenerPaused_ = paused;
  mixer_->setListenerPaused(paused);
}

const char* AudioEngine::backendName() const { return device_->name(); }
bool AudioEngine::isNullBackend() const { return device_->isNull(); }
int AudioEngine::sampleRate() const { return mixer_->sampleRate(); }
void AudioEngine::captureOutput(std::vector<float>* sink) { device_->capture(sink); }

// ---- the frame

void AudioEngine::beginFrame() { pollLoads(device_->isNull()); }

void AudioEngine::endFrame() {
  // With auto pause on, this overrides whatever setListenerPaused was given during the frame.
  if (autoPause_) setListenerPaused(engine_.time().scale() < kPauseBelowScale);
  // The flush comes before advance so that the null device renders this frame's changes, and
  // reaping follows so that sounds ending in that stretch free their slots now.
  mixer_->flush();
  device_->advance(engine_.time().unscaledDelta());
  reapFinished();
  const std::uint64_t done = mixer_->renderedThrough();
  std::erase_if(retired_, [&](const auto& r) { return r.first <= done; });
}

std::size_t AudioEngine::cachedBytes() const {
  std::size_t n = 0;
  for (const auto& [path, clip] : cache_)
    if (clip) n += clip->samples.size() * sizeof(std::int16_t) + (clip->encoded ? clip->encoded->size() : 0);
  return n;
}

void AudioEngine::sceneLoaded() { unloadUnusedClips(); }

// ---- the shorthand

AudioEngine& audio() {
  Engine& e = Engine::current();
  if (auto* a = e.system<AudioEngine>()) return *a;
  // Not registered as a system: adding one here could happen while the engine walks its systems.
  static std::unique_ptr<AudioEngine> standIn;
  static Engine* standInFor = nullptr;
  if (!standIn || standInFor != &e) {
    log::error("Audio was not installed; sounds play silently");
    standIn.reset();
    standIn = std::make_unique<AudioEngine>(e);
    standInFor = &e;
  }
  return *standIn;
}

}  // namespace eng
