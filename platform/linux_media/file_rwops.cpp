/*
 * Lets SDL read an already open file by backing an SDL_RWops with POSIX calls. RWopsOver packs the
 * descriptor and the size into the two pointer fields of `hidden.unknown`, and the callbacks
 * unpack them from there, so no extra state is allocated. From then on Close is what gives the
 * descriptor back.
 */
#include "platform/linux_media/file_rwops.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform::media {
namespace {

// The callbacks run only on an SDL_RWops made below, so the library is loaded.
const SdlMixer& Sdl() { return *LoadSdlMixer(); }

// The pointer field holds the descriptor's number itself, not an address, and must not be
// dereferenced.
int Descriptor(SDL_RWops* rw) { return static_cast<int>(reinterpret_cast<intptr_t>(rw->hidden.unknown.data1)); }

Sint64 Size(SDL_RWops* rw) { return static_cast<Sint64>(reinterpret_cast<intptr_t>(rw->hidden.unknown.data2)); }

Sint64 Seek(SDL_RWops* rw, Sint64 offset, int whence) {
  const int origin = whence == RW_SEEK_SET ? SEEK_SET : whence == RW_SEEK_CUR ? SEEK_CUR : SEEK_END;
  const off_t position = ::lseek(Descriptor(rw), static_cast<off_t>(offset), origin);
  if (position < 0) return Sdl().SetError("cannot seek in the file");
  return static_cast<Sint64>(position);
}

size_t Read(SDL_RWops* rw, void* buffer, size_t size, size_t count) {
  if (size == 0) return 0;
  char* out = static_cast<char*>(buffer);
  const size_t wanted = size * count;
  size_t done = 0;
  // One read may deliver less than asked, so this goes on until the request is filled, the file
  // ends or an error comes; an interrupted call is repeated.
  while (done < wanted) {
    const ssize_t n = ::read(Descriptor(rw), out + done, wanted - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Sdl().SetError("cannot read the file");
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Counts whole items: 10 bytes read at a size of 4 give 2.
  return done / size;
}

size_t Write(SDL_RWops*, const void*, size_t, size_t) {
  Sdl().SetError("the file is open for reading only");
  return 0;
}

int Close(SDL_RWops* rw) {
  // The descriptor is stored inside `rw`, so it is closed before `rw` is freed.
  const int result = ::close(Descriptor(rw));
  Sdl().FreeRW(rw);
  return result == 0 ? 0 : Sdl().SetError("cannot close the file");
}

}  // namespace

SDL_RWops* RWopsOver(ReadableFile file, const SdlMixer& sdl) {
  if (!file.fd.valid()) return nullptr;
  SDL_RWops* rw = sdl.AllocRW();
  if (rw == nullptr) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = Size;
  rw->seek = Seek;
  rw->read = Read;
  rw->write = Write;
  rw->close = Close;
  rw->hidden.unknown.data2 = reinterpret_cast<void*>(static_cast<intptr_t>(file.size));
  // Ownership passes only here, after the last early return; until then `file` still holds the
  // descriptor.
  rw->hidden.unknown.data1 = reinterpret_cast<void*>(static_cast<intptr_t>(file.fd.Release()));
  return rw;
}

}  // namespace platform::media
