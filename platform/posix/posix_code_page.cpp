#include <iconv.h>

#include <bit>
#include <cerrno>

#include "platform/code_page.h"
#include "platform/failure.h"

namespace platform::code_page {
namespace {

// Microsoft's mapping of Shift_JIS; iconv's "SHIFT_JIS" differs from it.
constexpr const char* kCp932 = "CP932";
constexpr const char* kUtf16 = std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

// One conversion descriptor, opened per call so that no state is shared.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw Failure(std::string("the text conversion from ") + from + " to " + to +
                    " is not available");
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // All of [in, in + size) converted, or nullopt at the first invalid,
  // unmappable or incomplete input.
  std::optional<std::string> Convert(const char* in, std::size_t size) {
    std::string out;
    char chunk[1024];
    while (size > 0) {
      char* outPtr = chunk;
      std::size_t outLeft = sizeof chunk;
      const std::size_t rc = iconv(cd_, const_cast<char**>(&in), &size, &outPtr, &outLeft);
      out.append(chunk, static_cast<std::size_t>(outPtr - chunk));
      if (rc == static_cast<std::size_t>(-1) && errno != E2BIG) return std::nullopt;
    }
    return out;
  }

 private:
  iconv_t cd_;
};

}  // namespace

std::optional<std::string> Cp932FromUtf16(std::u16string_view text) {
  return Converter(kCp932, kUtf16)
      .Convert(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
}

std::optional<std::u16string> Utf16FromCp932(std::string_view bytes) {
  const std::optional<std::string> utf16 = Converter(kUtf16, kCp932).Convert(bytes.data(), bytes.size());
  if (!utf16) return std::nullopt;
  std::u16string out(utf16->size() / sizeof(char16_t), u'\0');
  utf16->copy(reinterpret_cast<char*>(out.data()), utf16->size());
  return out;
}

}  // namespace platform::code_page
