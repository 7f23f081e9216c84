/*
 * Plays a range of disc sectors through the shared sound output and answers the commands that
 * start, stop, pause and query it. Play checks its range, ends earlier playback, resets the shared
 * state under `mutex_`, registers the device as a stream and starts a reader thread. ReadSectors
 * then fills `queue_` while MixInto drains it, and `room_` wakes the reader when a sector has been
 * used up. The old reader must be joined before the flags are reset, because the new one uses the
 * same disc and queue.
 */
#include "platform/linux_media/cd_audio_device.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/linux_media/mci_errors.h"

namespace platform::media {
namespace {

// About one second of audio read ahead.
constexpr std::size_t kQueueSectors = kFramesPerSecond;

// Adds in 32 bits and clamps, so loud streams saturate instead of wrapping round: 30000 + 10000
// gives 32767, not -25536.
int16_t MixSample(int16_t a, int16_t b) {
  const int32_t sum = int32_t{a} + int32_t{b};
  return static_cast<int16_t>(std::clamp<int32_t>(sum, std::numeric_limits<int16_t>::min(),
                                                  std::numeric_limits<int16_t>::max()));
}

}  // namespace

CdAudioDevice::CdAudioDevice(std::unique_ptr<Disc> disc, SoundOutput& output)
    : disc_(std::move(disc)), output_(output) {
  // An empty layout has no first track to ask for, so both positions then stay 0.
  if (!disc_->Layout().Empty()) position_ = end_ = disc_->Layout().StartLsn();
}

CdAudioDevice::~CdAudioDevice() {
  // The reader works on this object's members, so it has to be joined before they are destroyed.
  Halt();
  output_.RemoveStream(this);
}

uint32_t CdAudioDevice::Execute(const MciCommand& command, std::string& answer) {
  switch (command.verb) {
    case Verb::Play: return Play(command.play);
    case Verb::Status: return Status(command.status, answer);
    case Verb::Stop: Halt(); return 0;
    case Verb::Pause:
    case Verb::Resume: {
      std::lock_guard lock(mutex_);
      if (disc_->Layout().Empty()) return mci_error::kDeviceNotReady;
      // Pausing takes hold only while something plays, and resuming clears the flag in either
      // case; neither is an error on a stopped disc.
      paused_ = command.verb == Verb::Pause && playing_;
      return 0;
    }
    case Verb::Set: format_ = command.timeFormat; return 0;
    default: return mci_error::kUnsupportedFunction;
  }
}

uint32_t CdAudioDevice::Play(const PlayArgs& args) {
  const CdLayout& layout = disc_->Layout();
  if (layout.Empty()) return mci_error::kDeviceNotReady;
  int32_t from = 0;
  int32_t to = layout.EndLsn();
  {
    std::lock_guard lock(mutex_);
    // A bare play during a pause just resumes: reader and queue are still in place. With a "from"
    // or "to" the playback is set up afresh.
    if (paused_ && !args.from && !args.to) {
      paused_ = false;
      return 0;
    }
    // Without a start: on from where the disc stands, or from the top once it has ended.
    from = position_ < layout.EndLsn() ? position_ : layout.StartLsn();
  }
  if (args.from) {
    const auto parsed = layout.ParsePosition(*args.from, format_);
    if (const auto* code = std::get_if<uint32_t>(&parsed)) return *code;
    from = std::get<int32_t>(parsed);
  }
  if (args.to) {
    const auto parsed = layout.ParsePosition(*args.to, format_);
    if (const auto* code = std::get_if<uint32_t>(&parsed)) return *code;
    to = std::get<int32_t>(parsed);
  }
  // Equal ends are accepted: the reader then queues nothing, and the first mix after it has
  // finished ends the playback.
  if (from > to) return mci_error::kOutOfRange;
  if (!output_.Open()) return mci_error::kHardware;

  // The error returns all lie above this line, so a refused play leaves the current playback
  // running.
  Halt();
  {
    std::lock_guard lock(mutex_);
    position_ = from;
    end_ = to;
    playing_ = true;
    readerDone_ = false;
    halting_ = false;
  }
  // Halt leaves the stream registered, so an earlier registration is dropped before the new one is
  // made.
  output_.RemoveStream(this);
  output_.AddStream(this);
  reader_ = std::thread(&CdAudioDevice::ReadSectors, this, from, to);
  return 0;
}

uint32_t CdAudioDevice::Status(const StatusArgs& args, std::string& answer) {
  const CdLayout& layout = disc_->Layout();
  std::lock_guard lock(mutex_);
  // Answered before the check for an empty layout, so that a drive without a disc reports "not
  // ready" as its mode, while the other items fail with an error code.
  if (args.item == StatusItem::Mode) {
    if (layout.Empty()) {
      answer = "not ready";
    } else if (!PlayingLocked()) {
      answer = "stopped";
    } else {
      answer = paused_ ? "paused" : "playing";
    }
    return 0;
  }
  if (layout.Empty()) return mci_error::kDeviceNotReady;
  const TrackInfo* track = nullptr;
  if (args.track) {
    track = layout.Track(*args.track);
    if (track == nullptr) return mci_error::kOutOfRange;
  }
  switch (args.item) {
    case StatusItem::CurrentTrack:
      answer = std::to_string(layout.TrackAt(position_).number);
      break;
    case StatusItem::NumberOfTracks:
      answer = std::to_string(layout.TrackCount());
      break;
    case StatusItem::Position:
      answer = layout.FormatPosition(track ? track->startLsn : position_, format_);
      break;
    case StatusItem::Length:
      answer = track ? layout.FormatLength(track->endLsn - track->startLsn, format_)
                     : layout.FormatLength(layout.EndLsn() - layout.StartLsn(), format_);
      break;
    case StatusItem::Mode:
      break;
  }
  return 0;
}

// A finished reader does not mean silence yet: up to 75 sectors, one second of sound, may still
// wait in the queue.
bool CdAudioDevice::PlayingLocked() const { return playing_ && !(readerDone_ && queue_.empty()); }

void CdAudioDevice::Halt() {
  {
    std::lock_guard lock(mutex_);
    halting_ = true;
    playing_ = false;
    paused_ = false;
    queue_.clear();
    frontOffset_ = 0;
  }
  // The reader may be asleep waiting for room, so it is woken to see `halting_`. The join happens
  // outside the lock, because the reader needs the mutex to leave its wait; joining while holding
  // it would deadlock.
  room_.notify_all();
  if (reader_.joinable()) reader_.join();
}

void CdAudioDevice::ReadSectors(int32_t from, int32_t to) {
  const CdLayout& layout = disc_->Layout();
  // A range that begins in a data track starts at the next audio sector instead.
  int32_t lsn = layout.NextAudio(from);
  disc_->Seek(lsn);
  while (lsn < to) {
    {
      // This lock ends with its block: the disc is read below without it, so a slow drive does not
      // keep MixInto waiting.
      std::unique_lock lock(mutex_);
      room_.wait(lock, [this] { return halting_ || queue_.size() < kQueueSectors; });
      if (halting_) return;
    }
    if (!layout.TrackAt(lsn).audio) {
      lsn = layout.NextAudio(lsn);
      disc_->Seek(lsn);
      continue;
    }
    Sector sector{lsn, std::vector<uint8_t>(kSectorBytes, 0)};
    // An unreadable sector plays as silence.
    if (!disc_->ReadNext(sector.bytes.data())) std::fill(sector.bytes.begin(), sector.bytes.end(), 0);
    std::lock_guard lock(mutex_);
    // Halt may have emptied the queue during the read; a sector pushed now would be left over for
    // the next playback.
    if (halting_) return;
    queue_.push_back(std::move(sector));
    ++lsn;
  }
  std::lock_guard lock(mutex_);
  readerDone_ = true;
}

void CdAudioDevice::MixInto(int16_t* mix, std::size_t frames) {
  std::lock_guard lock(mutex_);
  if (!playing_ || paused_) return;
  std::size_t samples = frames * kOutputChannels;
  while (samples > 0 && !queue_.empty()) {
    Sector& sector = queue_.front();
    position_ = sector.lsn;
    // Requests and sectors need not line up. A sector holds 1176 samples, so a request for 2000
    // takes 1176 from the first and 824 from the next, leaving `frontOffset_` at 1648 bytes.
    const std::size_t take = std::min(samples, (kSectorBytes - frontOffset_) / sizeof(int16_t));
    for (std::size_t i = 0; i < take; ++i) {
      int16_t sample = 0;
      std::memcpy(&sample, sector.bytes.data() + frontOffset_ + i * sizeof(int16_t),
                  sizeof sample);
      *mix = MixSample(*mix, sample);
      ++mix;
    }
    frontOffset_ += take * sizeof(int16_t);
    samples -= take;
    if (frontOffset_ == kSectorBytes) {
      position_ = sector.lsn + 1;
      queue_.pop_front();
      frontOffset_ = 0;
      room_.notify_one();
    }
  }
  // An empty queue alone may just mean that the reader is behind, so the end also needs
  // `readerDone_`. The position is set to `end_` because data tracks at the end of the range were
  // never queued.
  if (queue_.empty() && readerDone_) {
    playing_ = false;
    position_ = end_;
  }
}

}  // namespace platform::media
