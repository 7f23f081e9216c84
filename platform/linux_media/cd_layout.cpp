/*
 * Finds tracks by number or sector and converts sector numbers to and from the texts of the two
 * time formats. The sector lookups walk `tracks_` from the front and rely on its being in
 * ascending disc order. StartLsn, EndLsn and TrackAt take the first or last track without a check,
 * so callers must rule out an empty layout first.
 */
#include "platform/linux_media/cd_layout.h"

#include <charconv>
#include <cstdio>

#include "platform/linux_media/mci_errors.h"

namespace platform::media {
namespace {

// The whole text has to be one decimal number: empty text, trailing characters, a negative value
// or one too large for 32 bits gives nullopt.
std::optional<int32_t> ReadNumber(std::string_view text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 0) {
    return std::nullopt;
  }
  return value;
}

// For example, 4655 sectors are 62 whole seconds and 5 frames, written "01:02:05".
std::string Msf(int32_t sectors) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", sectors / (60 * kFramesPerSecond),
                sectors / kFramesPerSecond % 60, sectors % kFramesPerSecond);
  return text;
}

}  // namespace

const TrackInfo* CdLayout::Track(int32_t number) const {
  for (const TrackInfo& track : tracks_) {
    if (track.number == number) return &track;
  }
  return nullptr;
}

const TrackInfo& CdLayout::TrackAt(int32_t lsn) const {
  for (const TrackInfo& track : tracks_) {
    // Only the end is compared, so a sector in a gap before a track counts as part of the track
    // that follows.
    if (lsn < track.endLsn) return track;
  }
  return tracks_.back();
}

int32_t CdLayout::NextAudio(int32_t lsn) const {
  for (const TrackInfo& track : tracks_) {
    if (lsn >= track.endLsn || !track.audio) continue;
    return lsn < track.startLsn ? track.startLsn : lsn;
  }
  return EndLsn();
}

std::string CdLayout::FormatPosition(int32_t lsn, TimeFormat format) const {
  if (format == TimeFormat::Milliseconds) {
    // Fractions are dropped: 100 sectors from the start give 1333.
    return std::to_string(static_cast<int64_t>(lsn - StartLsn()) * 1000 / kFramesPerSecond);
  }
  const TrackInfo& track = TrackAt(lsn);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:", track.number);
  return text + Msf(lsn - track.startLsn);
}

std::string CdLayout::FormatLength(int32_t sectors, TimeFormat format) const {
  if (format == TimeFormat::Milliseconds) {
    return std::to_string(static_cast<int64_t>(sectors) * 1000 / kFramesPerSecond);
  }
  return Msf(sectors);
}

std::variant<int32_t, uint32_t> CdLayout::ParsePosition(std::string_view text,
                                                        TimeFormat format) const {
  if (format == TimeFormat::Milliseconds) {
    const std::optional<int32_t> ms = ReadNumber(text);
    if (!ms) return mci_error::kBadInteger;
    // Widened first, since a large millisecond count times 75 does not fit in 32 bits. 2000 ms
    // come to 150 sectors past the start.
    const int64_t lsn = StartLsn() + static_cast<int64_t>(*ms) * kFramesPerSecond / 1000;
    if (lsn > EndLsn()) return mci_error::kOutOfRange;
    return static_cast<int32_t>(lsn);
  }
  // t[:m[:s[:f]]]
  int32_t parts[4] = {0, 0, 0, 0};
  std::size_t count = 0;
  while (true) {
    const std::size_t colon = text.find(':');
    // Refuses a fifth part before it could be written past the end of `parts`.
    if (count == 4) return mci_error::kBadInteger;
    const std::optional<int32_t> part = ReadNumber(text.substr(0, colon));
    if (!part) return mci_error::kBadInteger;
    parts[count++] = *part;
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  const TrackInfo* track = Track(parts[0]);
  // Minutes have no limit of their own, so a position may run beyond its track as long as it stays
  // on the disc.
  if (track == nullptr || parts[2] >= 60 || parts[3] >= kFramesPerSecond) {
    return mci_error::kOutOfRange;
  }
  // "2:1:30" means 90 seconds into track 2, which is 6750 sectors after its start.
  const int64_t lsn = track->startLsn +
                      (static_cast<int64_t>(parts[1]) * 60 + parts[2]) * kFramesPerSecond +
                      parts[3];
  if (lsn > EndLsn()) return mci_error::kOutOfRange;
  return static_cast<int32_t>(lsn);
}

}  // namespace platform::media
