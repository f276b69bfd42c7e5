#pragma once
// What a device serving a mission asks of it: the mission's state number (0, 1000, ...,
// 10000 finished). A mission behaviour implements it; the device finds it on the linked object.
namespace holdout {

class MissionStateSource {
 public:
  virtual ~MissionStateSource() = default;
  virtual int MissionState() const = 0;
};

}  // namespace holdout
