/*
 * Loads SDL2 and SDL2_mixer at run time and fills one table of function pointers from them.
 * LoadSdlMixer runs Load once; Load lets a Loader open both libraries and bind the names in turn.
 * The first failure turns ok_ off and the whole table is withheld, so callers never see a
 * half-filled one.
 */
#include "platform/linux_media/sdl_mixer_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace platform::media {

namespace {

constexpr const char* kSdl = "libSDL2-2.0.so.0";
constexpr const char* kMixer = "libSDL2_mixer-2.0.so.0";

// The handles are not closed at the end, because the bound pointers outlive this object and need
// the libraries mapped.
class Loader {
 public:
  // The mixer brings SDL along; each is asked for its own functions.
  Loader() : sdl_(dlopen(kSdl, RTLD_NOW | RTLD_LOCAL)), mixer_(dlopen(kMixer, RTLD_NOW | RTLD_LOCAL)) {
    if (!sdl_ || !mixer_) Fail(sdl_ ? kMixer : kSdl, dlerror());
  }

  template <typename Function>
  void Bind(Function& function, void* library, const char* name) {
    // After a failure nothing more is looked up: one message is enough, and a null library handle
    // does not reach dlsym.
    if (!ok_) return;
    void* symbol = dlsym(library, name);
    if (!symbol) return Fail(name, "not found");
    static_assert(sizeof(function) == sizeof(symbol));
    // Copies the bits, since dlsym gives an object pointer and C++ does not promise a cast from it
    // to a function pointer; the assertion makes sure that the sizes agree.
    std::memcpy(&function, &symbol, sizeof(symbol));
  }

  void* sdl() const { return sdl_; }
  void* mixer() const { return mixer_; }
  bool ok() const { return ok_; }

 private:
  void Fail(const char* what, const char* why) {
    ok_ = false;
    std::fprintf(stderr, "Zolen: no sound, %s cannot be loaded: %s\n", what, why ? why : "");
  }

  void* sdl_;
  void* mixer_;
  bool ok_ = true;
};

const SdlMixer* Load() {
  // Static, as the returned pointer must stay valid after Load returns.
  static SdlMixer functions{};
  Loader l;
  l.Bind(functions.SetHint, l.sdl(), "SDL_SetHint");
  l.Bind(functions.InitSubSystem, l.sdl(), "SDL_InitSubSystem");
  l.Bind(functions.QuitSubSystem, l.sdl(), "SDL_QuitSubSystem");
  l.Bind(functions.AllocRW, l.sdl(), "SDL_AllocRW");
  l.Bind(functions.FreeRW, l.sdl(), "SDL_FreeRW");
  l.Bind(functions.SetError, l.sdl(), "SDL_SetError");
  l.Bind(functions.Init, l.mixer(), "Mix_Init");
  l.Bind(functions.Quit, l.mixer(), "Mix_Quit");
  l.Bind(functions.OpenAudioDevice, l.mixer(), "Mix_OpenAudioDevice");
  l.Bind(functions.CloseAudio, l.mixer(), "Mix_CloseAudio");
  l.Bind(functions.SetPostMix, l.mixer(), "Mix_SetPostMix");
  l.Bind(functions.LoadWAV_RW, l.mixer(), "Mix_LoadWAV_RW");
  l.Bind(functions.PlayChannel, l.mixer(), "Mix_PlayChannel");
  l.Bind(functions.HaltChannel, l.mixer(), "Mix_HaltChannel");
  l.Bind(functions.FreeChunk, l.mixer(), "Mix_FreeChunk");
  l.Bind(functions.LoadMUS_RW, l.mixer(), "Mix_LoadMUS_RW");
  l.Bind(functions.FreeMusic, l.mixer(), "Mix_FreeMusic");
  l.Bind(functions.PlayMusic, l.mixer(), "Mix_PlayMusic");
  l.Bind(functions.HaltMusic, l.mixer(), "Mix_HaltMusic");
  l.Bind(functions.PauseMusic, l.mixer(), "Mix_PauseMusic");
  l.Bind(functions.ResumeMusic, l.mixer(), "Mix_ResumeMusic");
  l.Bind(functions.PlayingMusic, l.mixer(), "Mix_PlayingMusic");
  l.Bind(functions.PausedMusic, l.mixer(), "Mix_PausedMusic");
  l.Bind(functions.SetMusicPosition, l.mixer(), "Mix_SetMusicPosition");
  l.Bind(functions.GetMusicPosition, l.mixer(), "Mix_GetMusicPosition");
  l.Bind(functions.MusicDuration, l.mixer(), "Mix_MusicDuration");
  return l.ok() ? &functions : nullptr;
}

}  // namespace

const SdlMixer* LoadSdlMixer() {
  // Initialised once even when threads race for it, and a nullptr is kept as well, so a failed
  // load is not tried again.
  static const SdlMixer* const loaded = Load();
  return loaded;
}

}  // namespace platform::media
