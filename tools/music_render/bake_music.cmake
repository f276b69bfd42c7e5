# Bakes one music track into a seamless loop:
#   cmake -DMUSIC_RENDER=... -DFLUIDSYNTH=... -DSOX=... -DSOUNDFONT=... -DSCORE=x.json
#         -DWORK=dir -DOUT=x.ogg [-DQUALITY=4] -P bake_music.cmake
#
# The MIDI runs a few seconds past the loop end with no new notes, so the synthesiser renders
# the ringing-out of the last bars. That tail is mixed back over the first seconds of the loop:
# when the game wraps from the end to the start, the decay it would have heard is already there,
# and the loop has no click and no gap.
foreach(v MUSIC_RENDER FLUIDSYNTH SOX SOUNDFONT SCORE WORK OUT)
  if(NOT DEFINED ${v} OR "${${v}}" STREQUAL "")
    message(FATAL_ERROR "bake_music: -D${v}=... is missing")
  endif()
endforeach()
if(NOT DEFINED QUALITY)
  set(QUALITY 4)
endif()

get_filename_component(name "${SCORE}" NAME_WE)
file(MAKE_DIRECTORY "${WORK}")
set(mid "${WORK}/${name}.mid")
set(full "${WORK}/${name}.full.wav")
set(ogg "${WORK}/${name}.ogg")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    file(REMOVE "${full}" ${pieces} "${ogg}")
    string(STRIP "${err}" err)
    message(FATAL_ERROR "music: ${SCORE}: ${what} failed: ${err}")
  endif()
  string(STRIP "${err}" err)
  if(NOT err STREQUAL "" AND what STREQUAL "reading the score")
    message("${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

run("reading the score" "${MUSIC_RENDER}" "${SCORE}" "${mid}" --rate 44100)
foreach(key loop_samples tail_seconds peak gain)
  if(NOT run_output MATCHES "${key}=([^\n]+)")
    message(FATAL_ERROR "music: ${SCORE}: music_render did not report ${key}")
  endif()
  set(${key} "${CMAKE_MATCH_1}")
endforeach()

run("rendering with fluidsynth" "${FLUIDSYNTH}" -n -i -q -F "${full}" -r 44100 -g "${gain}" -T wav -O float
    "${SOUNDFONT}" "${mid}")
# fluidsynth keeps going until its voices have died away, so the tail can outlast one loop
# (a short loop, a long reverb): cut it into loop-long pieces and lay every one over the start.
run("measuring the render" "${SOX}" --i -s "${full}")
string(STRIP "${run_output}" total)
set(mix_inputs -v 1 "${full}")
set(pieces "")
set(offset "${loop_samples}")
set(index 1)
while(offset LESS total)
  set(piece "${WORK}/${name}.tail${index}.wav")
  run("cutting the tail" "${SOX}" "${full}" "${piece}" trim "${offset}s" "${loop_samples}s")
  list(APPEND mix_inputs -v 1 "${piece}")
  list(APPEND pieces "${piece}")
  math(EXPR offset "${offset} + ${loop_samples}")
  math(EXPR index "${index} + 1")
endwhile()
if(NOT pieces)
  message(FATAL_ERROR "music: ${SCORE}: the render is shorter than the loop")
endif()
# -v 1 on each input: sox would otherwise scale every input down when mixing.
run("folding the tail into the loop" "${SOX}" -m ${mix_inputs} -C "${QUALITY}" "${ogg}"
    trim 0 "${loop_samples}s" gain -n "${peak}")
run("checking the length" "${SOX}" --i -s "${ogg}")
string(STRIP "${run_output}" frames)
if(NOT frames EQUAL loop_samples)
  message(FATAL_ERROR "music: ${SCORE}: the loop came out ${frames} samples long, not ${loop_samples}")
endif()

get_filename_component(out_dir "${OUT}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
file(RENAME "${ogg}" "${OUT}")
file(REMOVE "${full}" ${pieces})
