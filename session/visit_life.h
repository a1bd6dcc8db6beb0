#pragma once
// The visit's life: the carrier watch's switches, and the ends that run at most once (the
// carrier-loss handler, the drop file's write-back, the error trap). The door's carrier
// watch, end and error trap (door/) are its only writers.

namespace quorvan {

class VisitLife {
 public:
  // The carrier watch: armed once the line is open, switched off while the line is
  // reopened or let go.
  void armCarrierWatch() {
    carrierWatchArmed_ = true;
    carrierWatchOn_ = true;
  }
  void switchCarrierWatch(bool on) { carrierWatchOn_ = on; }
  bool carrierWatchOn() const { return carrierWatchOn_; }
  bool watchingCarrier() const { return carrierWatchArmed_ && carrierWatchOn_; }

  // The carrier-loss handler runs at most once: output below it may find the line dead
  // again.
  void startCarrierHandler() { carrierHandlerRunning_ = true; }
  bool carrierHandlerRunning() const { return carrierHandlerRunning_; }

  // True the first time only: the drop file is written back once, however the visit ends.
  bool takeWriteBack() {
    const bool first = !writtenBack_;
    writtenBack_ = true;
    return first;
  }
  bool writtenBack() const { return writtenBack_; }

  // True the first time only: a fault inside the error trap is not trapped again.
  bool enterErrorTrap() {
    const bool first = !inErrorTrap_;
    inErrorTrap_ = true;
    return first;
  }
  bool errorTrapped() const { return inErrorTrap_; }

 private:
  bool carrierWatchArmed_ = false;
  bool carrierWatchOn_ = false;
  bool carrierHandlerRunning_ = false;
  bool writtenBack_ = false;
  bool inErrorTrap_ = false;
};

}  // namespace quorvan
