// A small Wayland client for the end-to-end tests.
//
//   wl_test_client window
//     An ordinary window (xdg-shell) that a tiling compositor focuses. It
//     prints "ready" once it is shown, then "enter" when the keyboard enters
//     it, "key <code>" for every key pressed on it and "leave" when the
//     keyboard leaves it, one line each, flushed at once. It shows a pattern of colours, no two neighbours alike. Over it the pointer is hidden,
//     as the client's own cursor.
//   wl_test_client pointer [SEAT]
//     A virtual pointer (wlr-virtual-pointer) on the seat named SEAT (else
//     the first the compositor lists) that carries out the commands
//     it reads, one a line: "move DX DY" (relative), "click" (left button
//     down and up), "sleep MS". It answers "ok" once the compositor has
//     handled each, and ends at the end of its input.
//   wl_test_client fake-input
//     KWin's fake input device, with the pointer's commands and "touch X Y"
//     (a touch down and up at X,Y of the layout) and "key CODE" (the evdev
//     key pressed and let go).
#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fake-input-client.h"
#include "wlr-virtual-pointer-unstable-v1-client.h"
#include "xdg-shell-client.h"

namespace {

struct Window;

struct SeatEntry {
  wl_seat* proxy = nullptr;
  std::string name;
  uint32_t capabilities = 0;
};

struct Globals {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  std::vector<std::unique_ptr<SeatEntry>> seats;
  xdg_wm_base* wmBase = nullptr;
  zwlr_virtual_pointer_manager_v1* pointers = nullptr;
  org_kde_kwin_fake_input* fakeInput = nullptr;
  Window* window = nullptr;  // the window that takes the first seat's keys
};

Globals globals;

void UpdateDevices(Window& w, wl_seat* seat, uint32_t capabilities);

// Seats listen from the moment they are bound: the devices they have then
// are told only once.
void SeatCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
  auto* entry = static_cast<SeatEntry*>(data);
  entry->capabilities = capabilities;
  if (globals.window && entry == globals.seats.front().get())
    UpdateDevices(*globals.window, seat, capabilities);
}

void SeatName(void* data, wl_seat*, const char* name) { static_cast<SeatEntry*>(data)->name = name; }

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
  auto* g = static_cast<Globals*>(data);
  const std::string_view which = interface;
  if (which == wl_compositor_interface.name)
    g->compositor = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
  else if (which == wl_shm_interface.name)
    g->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  else if (which == wl_seat_interface.name) {
    static const wl_seat_listener kSeat = {SeatCapabilities, SeatName};
    auto entry = std::make_unique<SeatEntry>();
    entry->proxy = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 5));
    wl_seat_add_listener(entry->proxy, &kSeat, entry.get());
    g->seats.push_back(std::move(entry));
  }
  else if (which == xdg_wm_base_interface.name)
    g->wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  else if (which == zwlr_virtual_pointer_manager_v1_interface.name)
    g->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
  else if (which == org_kde_kwin_fake_input_interface.name)
    g->fakeInput = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, std::min(version, 4u)));
}

void GlobalRemove(void*, wl_registry*, uint32_t) {}

// Wayland event times are milliseconds from an undefined base, so a monotonic clock serves: 5 s
// and 250000000 ns give 5250. The cast wraps after about 49.7 days, which leaves differences
// between nearby events intact.
uint32_t NowMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint32_t>(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// Returns the exit code so that callers can report and leave in one statement, all the way up
// through main.
int Fail(const char* what) {
  std::fprintf(stderr, "wl_test_client: %s\n", what);
  return 2;
}

// --- the window ---

struct Window {
  Globals* globals;
  wl_surface* surface = nullptr;
  wl_keyboard* keyboard = nullptr;
  wl_pointer* pointer = nullptr;
  // This size holds until the compositor names one; ToplevelConfigure overwrites it and
  // SurfaceConfigure draws with it.
  int width = 320;
  int height = 240;
  bool shown = false;
};

// The serial must go back unchanged, as the compositor uses it to match the answer to its ping. A
// client that does not answer may be treated as hung.
void Ping(void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); }

wl_buffer* PatternBuffer(wl_shm* shm, int width, int height) {
  const int stride = width * 4;
  const int size = stride * height;
  const int fd = memfd_create("wl-test-client", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, size) != 0) return nullptr;
  void* pixels = mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) return nullptr;
  auto* row = static_cast<uint32_t*>(pixels);
  for (int y = 0; y < height; ++y, row += width)
    for (int x = 0; x < width; ++x)
      row[x] = static_cast<uint32_t>(((x * 5) & 0xff) << 16 | ((y * 3) & 0xff) << 8 | ((x + y) & 0xff));
  munmap(pixels, static_cast<size_t>(size));
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
  wl_buffer* buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

void SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  auto* w = static_cast<Window*>(data);
  xdg_surface_ack_configure(surface, serial);
  wl_buffer* buffer = PatternBuffer(w->globals->shm, w->width, w->height);
  wl_surface_attach(w->surface, buffer, 0, 0);
  wl_surface_damage(w->surface, 0, 0, w->width, w->height);
  wl_surface_commit(w->surface);
  if (!w->shown) {
    w->shown = true;
    std::printf("ready\n");
    std::fflush(stdout);
  }
}

// A zero in either direction leaves that choice to the client, so the previous value stays.
// Nothing is drawn yet, because the surface's own configure event follows and closes the sequence.
void ToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
  auto* w = static_cast<Window*>(data);
  if (width > 0) w->width = width;
  if (height > 0) w->height = height;
}

void ToplevelClose(void*, xdg_toplevel*) { std::exit(0); }

void Keymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); }
void KeyEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {
  std::printf("enter\n");
  std::fflush(stdout);
}
void KeyLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {
  std::printf("leave\n");
  std::fflush(stdout);
}
void Key(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED) return;
  std::printf("key %u\n", key);
  std::fflush(stdout);
}
void Modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void Repeat(void*, wl_keyboard*, int32_t, int32_t) {}

void PointerEnter(void*, wl_pointer* pointer, uint32_t serial, wl_surface*, wl_fixed_t, wl_fixed_t) {
  wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
}
void PointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {}
void PointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t, wl_fixed_t) {}
void PointerButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t) {}
void PointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void PointerFrame(void*, wl_pointer*) {}
void PointerAxisSource(void*, wl_pointer*, uint32_t) {}
void PointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void PointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}

void UpdateDevices(Window& w, wl_seat* seat, uint32_t capabilities) {
  static const wl_keyboard_listener kKeyboard = {Keymap, KeyEnter, KeyLeave, Key, Modifiers, Repeat};
  // The events of a seat of version 5.
  static const wl_pointer_listener kPointer = {PointerEnter,      PointerLeave,     PointerMotion,
                                               PointerButton,     PointerAxis,      PointerFrame,
                                               PointerAxisSource, PointerAxisStop,  PointerAxisDiscrete,
                                               nullptr};
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && !w.keyboard) {
    w.keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(w.keyboard, &kKeyboard, &w);
  } else if (!(capabilities & WL_SEAT_CAPABILITY_KEYBOARD) && w.keyboard) {
    wl_keyboard_destroy(w.keyboard);
    w.keyboard = nullptr;
  }
  if ((capabilities & WL_SEAT_CAPABILITY_POINTER) && !w.pointer) {
    w.pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(w.pointer, &kPointer, &w);
  } else if (!(capabilities & WL_SEAT_CAPABILITY_POINTER) && w.pointer) {
    wl_pointer_destroy(w.pointer);
    w.pointer = nullptr;
  }
}

int RunWindow(wl_display* display, Globals& g) {
  if (!g.compositor || !g.shm || !g.wmBase || g.seats.empty()) return Fail("the compositor lacks a global");
  Window w{&g};
  static const xdg_wm_base_listener kBase = {Ping};
  xdg_wm_base_add_listener(g.wmBase, &kBase, nullptr);
  g.window = &w;
  UpdateDevices(w, g.seats.front()->proxy, g.seats.front()->capabilities);
  w.surface = wl_compositor_create_surface(g.compositor);
  xdg_surface* surface = xdg_wm_base_get_xdg_surface(g.wmBase, w.surface);
  static const xdg_surface_listener kSurface = {SurfaceConfigure};
  xdg_surface_add_listener(surface, &kSurface, &w);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(surface);
  // Version 1: no bounds, no capabilities.
  static const xdg_toplevel_listener kToplevel = {ToplevelConfigure, ToplevelClose, nullptr, nullptr};
  xdg_toplevel_add_listener(toplevel, &kToplevel, &w);
  xdg_toplevel_set_title(toplevel, "focused test client");
  wl_surface_commit(w.surface);
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}

// --- the input devices ---

struct Command {
  std::string_view which;
  int fields;  // the words the line has, the command's own included
  double a;
  double b;
};

// Reads commands from standard input, one a line, until its end. "sleep MS"
// is carried out here, any other by `perform`; each answers "ok" once the
// compositor has handled it.
template <class Perform>
int ServeCommands(wl_display* display, Perform perform) {
  char line[128];
  while (std::fgets(line, sizeof line, stdin)) {
    char word[16] = {};
    Command command{};
    command.fields = std::sscanf(line, "%15s %lf %lf", word, &command.a, &command.b);
    command.which = word;
    if (command.which == "sleep" && command.fields == 2)
      usleep(static_cast<useconds_t>(command.a * 1000));
    else if (!perform(command))
      return Fail("cannot run the command");
    if (wl_display_roundtrip(display) < 0) return Fail("the compositor went away");
    std::printf("ok\n");
    std::fflush(stdout);
  }
  return 0;
}

bool PointerCommand(zwlr_virtual_pointer_v1* pointer, const Command& c) {
  if (c.which == "move" && c.fields == 3) {
    zwlr_virtual_pointer_v1_motion(pointer, NowMs(), wl_fixed_from_double(c.a), wl_fixed_from_double(c.b));
    zwlr_virtual_pointer_v1_frame(pointer);
  } else if (c.which == "click" && c.fields == 1) {
    zwlr_virtual_pointer_v1_button(pointer, NowMs(), BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    zwlr_virtual_pointer_v1_frame(pointer);
    zwlr_virtual_pointer_v1_button(pointer, NowMs(), BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    zwlr_virtual_pointer_v1_frame(pointer);
  } else {
    return false;
  }
  return true;
}

int RunPointer(wl_display* display, Globals& g, const char* seatName) {
  if (!g.pointers) return Fail("the compositor offers no virtual pointer");
  wl_seat* seat = nullptr;
  for (const auto& entry : g.seats)
    if (!seatName || entry->name == seatName) {
      seat = entry->proxy;
      break;
    }
  if (!seat) return Fail("the compositor has no such seat");
  zwlr_virtual_pointer_v1* pointer =
      zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.pointers, seat);
  wl_display_roundtrip(display);
  const int status = ServeCommands(display, [pointer](const Command& c) { return PointerCommand(pointer, c); });
  zwlr_virtual_pointer_v1_destroy(pointer);
  wl_display_roundtrip(display);
  return status;
}

bool FakeInputCommand(org_kde_kwin_fake_input* input, const Command& c) {
  if (c.which == "move" && c.fields == 3) {
    org_kde_kwin_fake_input_pointer_motion(input, wl_fixed_from_double(c.a), wl_fixed_from_double(c.b));
  } else if (c.which == "click" && c.fields == 1) {
    org_kde_kwin_fake_input_button(input, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    org_kde_kwin_fake_input_button(input, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
  } else if (c.which == "touch" && c.fields == 3) {
    org_kde_kwin_fake_input_touch_down(input, 1, wl_fixed_from_double(c.a), wl_fixed_from_double(c.b));
    org_kde_kwin_fake_input_touch_frame(input);
    org_kde_kwin_fake_input_touch_up(input, 1);
    org_kde_kwin_fake_input_touch_frame(input);
  } else if (c.which == "key" && c.fields == 2) {
    const auto key = static_cast<uint32_t>(c.a);
    org_kde_kwin_fake_input_keyboard_key(input, key, WL_KEYBOARD_KEY_STATE_PRESSED);
    org_kde_kwin_fake_input_keyboard_key(input, key, WL_KEYBOARD_KEY_STATE_RELEASED);
  } else {
    return false;
  }
  return true;
}

// KWin's fake input device: the seat's keyboard, pointer and touch.
int RunFakeInput(wl_display* display, Globals& g) {
  if (!g.fakeInput) return Fail("the compositor offers no fake input");
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(g.fakeInput)) < 4)
    return Fail("the compositor's fake input has no keys");
  org_kde_kwin_fake_input_authenticate(g.fakeInput, "wl_test_client", "end-to-end tests");
  wl_display_roundtrip(display);
  return ServeCommands(display, [&g](const Command& c) { return FakeInputCommand(g.fakeInput, c); });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Fail("usage: wl_test_client window | pointer [SEAT] | fake-input");
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return Fail("no compositor answers");
  Globals& g = globals;
  static const wl_registry_listener kRegistry = {Global, GlobalRemove};
  wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, &g);
  // The globals, then the seats' names and devices.
  wl_display_roundtrip(display);
  wl_display_roundtrip(display);
  const std::string_view mode = argv[1];
  if (mode == "window") return RunWindow(display, g);
  if (mode == "pointer") return RunPointer(display, g, argc > 2 ? argv[2] : nullptr);
  if (mode == "fake-input") return RunFakeInput(display, g);
  return Fail("unknown mode");
}
