#pragma once
// The analytics client the menu starts. It may only start once the player has accepted the
// privacy policy; until then nothing is collected.
#include <string>

namespace holdout {

class AnalyticsClient {
 public:
  // Starts the client once per run; false (nothing started) while the policy is not accepted.
  static bool Initialize(bool privacyAccepted);
  static bool Started() { return started_; }
  // The standard level-up event: sent only by a started client, so never before the policy
  // was accepted.
  static bool LevelUp(const std::string& hero, int level);
  static void ResetForTests() { started_ = false; }

 private:
  static inline bool started_ = false;
};

}  // namespace holdout
