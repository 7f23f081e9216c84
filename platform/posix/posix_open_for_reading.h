#pragma once
// Opening a file of outside origin once, on POSIX systems. Everything that is
// then known about the file comes from its descriptor, never from its name
// again, so a name swapped meanwhile (a link, a named pipe) changes nothing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/posix/posix_file_descriptor.h"
#include "platform/files.h"

namespace platform {

struct ReadableFile {
  FileDescriptor fd{-1};
  std::uint64_t size = 0;
  // Why `fd` is not valid, for a person.
  std::string error;
};

// Opens `path` for reading: without following a link as its last part when
// `links` is Links::Refuse, without blocking on a named pipe or device, and
// only a regular file of at most `maxBytes` bytes. The descriptor is blocking.
ReadableFile OpenForReading(const std::filesystem::path& path, Links links, std::uint64_t maxBytes);

// Reads exactly `size` bytes from the descriptor's position; false on an error
// or an early end of the file.
bool ReadExactly(int fd, void* buffer, std::size_t size);

}  // namespace platform
