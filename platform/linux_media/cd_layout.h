#pragma once
// The track layout of an audio disc and the position texts of the cdaudio
// device: "TT:MM:SS:FF" in the tmsf time format (minutes, seconds and frames
// from the start of track TT), whole milliseconds from the disc's first track
// in the milliseconds format. One frame is one 2352-byte sector, 1/75 s.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/linux_media/mci_command.h"

namespace platform::media {

inline constexpr int32_t kFramesPerSecond = 75;
inline constexpr std::size_t kSectorBytes = 2352;
inline constexpr std::size_t kFramesPerSector = kSectorBytes / 4;  // 16-bit stereo

struct TrackInfo {
  int32_t number = 0;
  int32_t startLsn = 0;
  int32_t endLsn = 0;  // one past the last sector
  bool audio = true;
};

class CdLayout {
 public:
  CdLayout() = default;
  explicit CdLayout(std::vector<TrackInfo> tracks) : tracks_(std::move(tracks)) {}

  bool Empty() const { return tracks_.empty(); }
  int32_t TrackCount() const { return static_cast<int32_t>(tracks_.size()); }
  int32_t StartLsn() const { return tracks_.front().startLsn; }
  int32_t EndLsn() const { return tracks_.back().endLsn; }
  const TrackInfo* Track(int32_t number) const;
  // The track holding `lsn`; the last track for a position at or past the end.
  const TrackInfo& TrackAt(int32_t lsn) const;
  // The first audio sector at or after `lsn`; EndLsn() when there is none.
  int32_t NextAudio(int32_t lsn) const;

  std::string FormatPosition(int32_t lsn, TimeFormat format) const;
  // A position text sent after "from" or "to"; an MCI error code when it is not one.
  std::variant<int32_t, uint32_t> ParsePosition(std::string_view text, TimeFormat format) const;
  std::string FormatLength(int32_t sectors, TimeFormat format) const;

 private:
  std::vector<TrackInfo> tracks_;
};

}  // namespace platform::media
