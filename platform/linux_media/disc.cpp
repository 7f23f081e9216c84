/*
 * Opens a drive or image, reads its track table once and then hands out audio sectors in sequence.
 * A source that opens but yields no track list still gives a Disc, with an empty layout. Seek and
 * ReadNext go through paranoia when Open could set it up and otherwise read plain sectors at
 * `next_`.
 */
#include "platform/linux_media/disc.h"

#include <cdio/cdio.h>
#include <cdio/logging.h>
#include <cdio/paranoia/cdda.h>
#include <cdio/paranoia/paranoia.h>

#include <bit>
#include <cstring>
#include <utility>
#include <vector>

namespace platform::media {
namespace {

// The library's messages are not the program's: nothing is logged.
void Quiet(cdio_log_level_t, const char*) {}

// All or nothing: a single track with missing or reversed bounds empties the whole list, so a
// layout never has holes from failed lookups.
std::vector<TrackInfo> ReadTracks(CdIo_t* cdio) {
  std::vector<TrackInfo> tracks;
  const track_t first = cdio_get_first_track_num(cdio);
  const track_t count = cdio_get_num_tracks(cdio);
  if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK) return tracks;
  for (track_t t = first; t < first + count; ++t) {
    const lsn_t start = cdio_get_track_lsn(cdio, t);
    const lsn_t next = cdio_get_track_lsn(cdio, static_cast<track_t>(t + 1));
    // A track ends where its successor starts; the last one has no successor and takes the end of
    // the disc.
    const lsn_t end = (t + 1 < first + count) ? next : cdio_get_disc_last_lsn(cdio);
    if (start == CDIO_INVALID_LSN || end == CDIO_INVALID_LSN || end < start) return {};
    tracks.push_back(TrackInfo{t, start, end, cdio_get_track_format(cdio, t) == TRACK_FORMAT_AUDIO});
  }
  return tracks;
}

}  // namespace

// Each handle is built on the one above it, so they are released from the bottom up. The drive is
// closed without freeing `cdio`, which is then destroyed exactly once.
struct Disc::Handles {
  CdIo_t* cdio = nullptr;
  cdrom_drive_t* drive = nullptr;
  cdrom_paranoia_t* paranoia = nullptr;
  ~Handles() {
    if (paranoia != nullptr) cdio_paranoia_free(paranoia);
    if (drive != nullptr) cdio_cddap_close_no_free_cdio(drive);
    if (cdio != nullptr) cdio_destroy(cdio);
  }
};

Disc::Disc(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}
Disc::~Disc() = default;

std::unique_ptr<Disc> Disc::Open(const std::string& source) {
  cdio_log_set_handler(&Quiet);
  auto handles = std::make_unique<Handles>();
  handles->cdio = source.empty() ? cdio_open(nullptr, DRIVER_DEVICE)
                                 : cdio_open(source.c_str(), DRIVER_UNKNOWN);
  if (handles->cdio == nullptr) return nullptr;
  std::unique_ptr<Disc> disc(new Disc(std::move(handles)));
  disc->layout_ = CdLayout(ReadTracks(disc->handles_->cdio));
  if (disc->layout_.Empty()) return disc;

  Handles& h = *disc->handles_;
  h.drive = cdio_cddap_identify_cdio(h.cdio, CDDA_MESSAGE_FORGETIT, nullptr);
  // Failure here is not an error: `paranoia` stays null, which sends ReadNext to the plain reads.
  if (h.drive != nullptr && cdio_cddap_open(h.drive) == 0) {
    h.paranoia = cdio_paranoia_init(h.drive);
    // Verified reads, but a damaged sector is skipped rather than retried for ever.
    if (h.paranoia != nullptr) {
      cdio_paranoia_modeset(h.paranoia, PARANOIA_MODE_FULL ^ PARANOIA_MODE_NEVERSKIP);
    }
  }
  return disc;
}

void Disc::Seek(int32_t lsn) {
  next_ = lsn;
  if (handles_->paranoia != nullptr) cdio_paranoia_seek(handles_->paranoia, lsn, SEEK_SET);
}

bool Disc::ReadNext(uint8_t* sector) {
  // Moves on even if the read fails, so the plain path goes on to the following sector instead of
  // repeating a damaged one.
  const int32_t lsn = next_++;
  if (handles_->paranoia != nullptr) {
    // The samples lie in a buffer of the library's, so they are copied out before another read can
    // reuse it. The 3 limits the retries.
    const int16_t* samples = cdio_paranoia_read_limited(handles_->paranoia, nullptr, 3);
    if (samples == nullptr) return false;
    std::memcpy(sector, samples, kSectorBytes);
    return true;
  }
  if (cdio_read_audio_sector(handles_->cdio, sector, lsn) != DRIVER_OP_SUCCESS) return false;
  // Audio sectors are little-endian on the disc.
  if constexpr (std::endian::native == std::endian::big) {
    for (std::size_t i = 0; i + 1 < kSectorBytes; i += 2) std::swap(sector[i], sector[i + 1]);
  }
  return true;
}

}  // namespace platform::media
