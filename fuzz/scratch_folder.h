#pragma once
// A private temporary folder for one fuzzing process (scripts/fuzz.sh also
// removes it, as libFuzzer may end without running exit handlers).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fake/temporary_folder.h"

namespace fuzz {

inline const std::filesystem::path& ScratchFolder() {
  static const platform::fake::TemporaryFolder folder("zolen-fuzz");
  return folder.path();
}

// Replaces the file `name` in the scratch folder with `bytes`; returns its path.
inline std::filesystem::path WriteScratchFile(const std::string& name, const uint8_t* bytes,
                                              std::size_t size) {
  const std::filesystem::path path = ScratchFolder() / name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
  if (!out) std::abort();
  return path;
}

}  // namespace fuzz
