// The SDL2-backed device set: one window showing the logical screen, the
// keyboard, the first joystick or game controller, the mouse, and a message box.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <thread>

#include "base/Errors.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"

namespace veldra::platform {

namespace {

// Virtual-key code of an SDL key, by the key's meaning (letters as typed).
int virtualKey(SDL_Keycode key) {
  // SDL names letter keys by their lower-case character, while the virtual-key codes are the
  // capitals: 'a' (97) becomes 65.
  if (key >= 'a' && key <= 'z') return static_cast<int>(key - 'a' + 'A');
  if (key >= '0' && key <= '9') return static_cast<int>(key);
  if (key >= SDLK_F1 && key <= SDLK_F12) return vk::kF1 + static_cast<int>(key - SDLK_F1);
  // SDL numbers the keypad 1 to 9 and then 0, so this run starts one past kNumpad0 and the 0 key
  // is left to the switch.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return vk::kNumpad0 + 1 + static_cast<int>(key - SDLK_KP_1);
  switch (key) {
    case SDLK_KP_0: return vk::kNumpad0;
    case SDLK_BACKSPACE: return vk::kBack;
    case SDLK_TAB: return vk::kTab;
    case SDLK_RETURN: case SDLK_KP_ENTER: return vk::kReturn;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return vk::kShift;
    case SDLK_LCTRL: case SDLK_RCTRL: return vk::kControl;
    case SDLK_LALT: case SDLK_RALT: return vk::kMenu;
    case SDLK_PAUSE: return vk::kPause;
    case SDLK_ESCAPE: return vk::kEscape;
    case SDLK_SPACE: return vk::kSpace;
    case SDLK_PAGEUP: return vk::kPrior;
    case SDLK_PAGEDOWN: return vk::kNext;
    case SDLK_END: return vk::kEnd;
    case SDLK_HOME: return vk::kHome;
    case SDLK_LEFT: return vk::kLeft;
    case SDLK_UP: return vk::kUp;
    case SDLK_RIGHT: return vk::kRight;
    case SDLK_DOWN: return vk::kDown;
    case SDLK_INSERT: return vk::kInsert;
    case SDLK_DELETE: return vk::kDelete;
    case SDLK_KP_MULTIPLY: return vk::kMultiply;
    case SDLK_KP_PLUS: return vk::kAdd;
    case SDLK_KP_MINUS: return vk::kSubtract;
    case SDLK_KP_PERIOD: return vk::kDecimal;
    case SDLK_KP_DIVIDE: return vk::kDivide;
    // 0 stands for a key without a code; translate drops such a key and Refresh clears its slot.
    default: return 0;
  }
}

class SteadyClock : public Clock {
 public:
  // The steady clock does not jump when the system time is set. The 32-bit count wraps after about
  // 49.7 days; unsigned differences between two readings stay right across the wrap.
  uint32_t ElapsedMs() override {
    auto d = std::chrono::steady_clock::now() - start_;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
  }
  void SleepMs(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

class SdlDisplay : public Display {
 public:
  SdlDisplay() {
    window_ = SDL_CreateWindow("veldra", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth,
                               kScreenHeight, SDL_WINDOW_HIDDEN);
    if (!window_) throw Exception(std::string("Cannot open a window: ") + SDL_GetError());
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) throw Exception(std::string("Cannot draw into the window: ") + SDL_GetError());
    // The frame schedule paces the game; waiting for the vertical blank on top would halve the rate.
    SDL_RenderSetVSync(renderer_, 0);
    // Drawing stays in logical coordinates whatever the window's size. Together with the
    // whole-number scale below, an area 2.7 times the logical size shows the picture at 2 times,
    // with borders around it.
    SDL_RenderSetLogicalSize(renderer_, kScreenWidth, kScreenHeight);
    SDL_RenderSetIntegerScale(renderer_, SDL_TRUE);
    // RGB565 is the layout of the 16-bit pixels given to Present, so they are uploaded without
    // conversion here.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                                 kScreenHeight);
    if (!texture_) throw Exception(std::string("Cannot draw into the window: ") + SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    invisible_ = driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
  }

  ~SdlDisplay() override {
    // Taken down in the reverse order of creation: the texture belongs to the renderer, and the
    // renderer draws into the window.
    SDL_DestroyTexture(texture_);
    SDL_DestroyRenderer(renderer_);
    SDL_DestroyWindow(window_);
  }

  void Present(const uint16_t* pixels) override {
    // Nothing can see a window of the dummy driver; and a picture that did not
    // change since the window was last drawn need not be drawn again.
    if (invisible_) return;
    const size_t bytes = static_cast<size_t>(kScreenWidth) * kScreenHeight * 2;
    // dirty_ is tested first, so a forced redraw skips the comparison. Otherwise last_ must hold
    // exactly what was drawn last, which is why it is updated together with the flag.
    if (!dirty_ && std::memcmp(pixels, last_.data(), bytes) == 0) return;
    std::memcpy(last_.data(), pixels, bytes);
    dirty_ = false;
    SDL_UpdateTexture(texture_, nullptr, pixels, kScreenWidth * 2);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // Clearing also paints the borders that the picture does not cover.
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  void SetScreenMode(bool fullScreen, bool zoom, bool&) override {
    // A desktop full screen always offers the low resolution: the logical screen is
    // scaled by the largest whole factor with black borders.
    if (fullScreen) {
      SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      // Full screen is left before the size is set, so that the size and position apply to an
      // ordinary window.
      SDL_SetWindowFullscreen(window_, 0);
      int factor = zoom ? 2 : 1;
      SDL_SetWindowSize(window_, kScreenWidth * factor, kScreenHeight * factor);
      SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    SDL_ShowCursor(fullScreen ? SDL_DISABLE : SDL_ENABLE);
    // The window's contents cannot be relied on after a change of mode, so the next Present draws
    // even an unchanged picture.
    dirty_ = true;
  }

  void SetTitle(const std::string& utf8Title) override { SDL_SetWindowTitle(window_, utf8Title.c_str()); }

  void PollEvents(std::vector<WindowEvent>& out) override {
    // One pump, then the events it gathered: a device that never stops
    // sending cannot hold the game here, and no poll sentinel is needed.
    SDL_PumpEvents();
    SDL_Event events[16];
    int n = 0;
    do {
      // A full batch of 16 means more may be waiting: 20 events are taken as 16 and then 4, which
      // ends the loop. A negative result on failure translates nothing and ends it too.
      n = SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
      for (int i = 0; i < n; ++i) translate(events[i], out);
    } while (n == 16);
  }

  // With a null event SDL leaves what arrived in the queue, so the next PollEvents still gets it.
  void WaitEvent(int timeoutMs) override { SDL_WaitEventTimeout(nullptr, timeoutMs); }

  int BitsPerPixel() override {
    SDL_DisplayMode mode;
    // A failed index lookup is negative and becomes display 0. If the mode or its format tells
    // nothing, 32 bits are assumed.
    if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(window_)), &mode) != 0) return 32;
    int bits = SDL_BITSPERPIXEL(mode.format);
    return bits > 0 ? bits : 32;
  }

  SDL_Window* Window() const { return window_; }

 private:
  void translate(const SDL_Event& e, std::vector<WindowEvent>& out) {
    switch (e.type) {
      case SDL_QUIT:
        out.push_back({WindowEvent::Type::Quit});
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESTORED)
          dirty_ = true;  // the window must be drawn again, changed or not
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) out.push_back({WindowEvent::Type::Activated});
        // Minimising can bring both of these events, so the receiver may see Deactivated twice in
        // a row.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
          out.push_back({WindowEvent::Type::Deactivated});
        break;
      case SDL_KEYDOWN: {
        // Only presses are reported, including repeats; whether a key is still held is answered by
        // Refresh and IsKeyDown.
        int code = virtualKey(e.key.keysym.sym);
        if (code != 0)
          out.push_back({WindowEvent::Type::KeyDown, code, (e.key.keysym.mod & KMOD_ALT) != 0, e.key.repeat != 0});
        break;
      }
      default:
        break;
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<uint16_t> last_ = std::vector<uint16_t>(static_cast<size_t>(kScreenWidth) * kScreenHeight);
  // Starts true because last_ starts all zero: a first picture that is wholly black would
  // otherwise count as unchanged and not be drawn.
  bool dirty_ = true;
  bool invisible_ = false;
};

// Holds at most one open device: controller_ when SDL knows the device as a game controller, else
// joystick_. Keys are answered from a snapshot that changes only in Refresh.
class SdlInput : public InputDevices {
 public:
  SdlInput() { openFirstDevice(); }
  ~SdlInput() override { close(); }

  void Refresh() override {
    held_.fill(false);
    int count = 0;
    // SDL updates this array when events are pumped, so the snapshot is as fresh as the last pump.
    // It is indexed by a key's position, which the current layout turns into a key and then a
    // code; both Shift keys end up in the same slot.
    const Uint8* keys = SDL_GetKeyboardState(&count);
    for (int sc = 0; sc < count; ++sc)
      if (keys[sc]) held_[virtualKey(SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(sc)))] = true;
    // Slot 0 gathered the held keys that have no code.
    held_[0] = false;
  }

  bool IsKeyDown(int code) override { return code > 0 && code < vk::kCount && held_[code]; }

  bool JoystickCaps(platform::JoystickCaps& caps) override {
    if (!present()) return false;
    caps = platform::JoystickCaps{};
    return true;
  }

  bool ReadJoystick(JoystickState& state) override {
    // Without a device, looking for one (a system call or two) a few times a
    // second is enough; the samples come every 10 ms.
    if (!controller_ && !joystick_) {
      const Uint64 now = SDL_GetTicks64();
      // After a look at 1000 ms, calls up to 1249 return at once and the one at 1250 looks again.
      // As 0 means no look yet, a look at time 0 is stored as 1.
      if (lookedFor_ && now - lookedFor_ < kLookForDeviceMs) return false;
      lookedFor_ = std::max<Uint64>(now, 1);
    }
    // Automatic updates are switched off in CreateSdlPlatform, so this call brings in new axis and
    // button values. It comes before present(), which asks whether the device is still attached.
    SDL_GameControllerUpdate();  // the joysticks' too
    if (!present()) return false;
    state = JoystickState{};
    // Shifts -32768..32767 to 0..65535, so a centred stick reads 32768.
    auto axis = [](Sint16 v) { return static_cast<uint32_t>(static_cast<int32_t>(v) + 32768); };
    if (controller_) {
      state.X = axis(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTX));
      state.Y = axis(SDL_GameControllerGetAxis(controller_, SDL_CONTROLLER_AXIS_LEFTY));
      // The pad's cross counts as the stick pushed to its end.
      if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_LEFT)) state.X = 0;
      if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) state.X = 65535;
      if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_UP)) state.Y = 0;
      if (SDL_GameControllerGetButton(controller_, SDL_CONTROLLER_BUTTON_DPAD_DOWN)) state.Y = 65535;
      // The position in this list is the bit number in Buttons: A is 1, B is 2, X is 4 and so on,
      // so A and X held together give 5.
      const SDL_GameControllerButton order[] = {SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                                                SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y,
                                                SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                                SDL_CONTROLLER_BUTTON_RIGHTSHOULDER};
      for (int i = 0; i < 6; ++i)
        if (SDL_GameControllerGetButton(controller_, order[i])) state.Buttons |= 1u << i;
    } else {
      state.X = axis(SDL_JoystickGetAxis(joystick_, 0));
      state.Y = axis(SDL_JoystickGetAxis(joystick_, 1));
      // Buttons has 32 bits, and a shift by more than 31 would be undefined. A negative count on
      // failure runs the loop zero times.
      int buttons = std::min(SDL_JoystickNumButtons(joystick_), 32);
      for (int i = 0; i < buttons; ++i)
        if (SDL_JoystickGetButton(joystick_, i)) state.Buttons |= 1u << i;
    }
    return true;
  }

  uint32_t MouseButtons() override {
    Uint32 b = SDL_GetMouseState(nullptr, nullptr);
    // SDL keeps the middle button between these two, so the bits are renumbered: left is 1, right
    // is 2, both are 3, and the middle one is ignored.
    return ((b & SDL_BUTTON_LMASK) ? 1u : 0u) | ((b & SDL_BUTTON_RMASK) ? 2u : 0u);
  }

 private:
  // A device that was pulled out is closed first, so another one can be opened in the same call.
  bool present() {
    if (controller_ && !SDL_GameControllerGetAttached(controller_)) close();
    if (joystick_ && !SDL_JoystickGetAttached(joystick_)) close();
    if (!controller_ && !joystick_) openFirstDevice();
    return controller_ || joystick_;
  }

  void openFirstDevice() {
    if (SDL_NumJoysticks() < 1) return;
    if (SDL_IsGameController(0)) controller_ = SDL_GameControllerOpen(0);
    // Also the second chance for a controller that could not be opened as one.
    if (!controller_) joystick_ = SDL_JoystickOpen(0);
  }

  void close() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (joystick_) SDL_JoystickClose(joystick_);
    // Clearing the pointers makes a second close do nothing and lets present() look for a device
    // again.
    controller_ = nullptr;
    joystick_ = nullptr;
  }

  static constexpr Uint64 kLookForDeviceMs = 250;
  SDL_GameController* controller_ = nullptr;
  SDL_Joystick* joystick_ = nullptr;
  Uint64 lookedFor_ = 0;  // when a device was last looked for while none was open
  std::array<bool, vk::kCount> held_{};
};

class SdlMessageBox : public MessageBox {
 public:
  // Keeps a reference to the display, so the display must outlive this box.
  explicit SdlMessageBox(SdlDisplay& display) : display_(display), stderr_(CreateStderrMessageBox()) {}

  void Show(const std::string& caption, const std::string& text, bool isError) override {
    // Written before the box opens, because the box blocks until it is dismissed.
    stderr_->Show(caption, text, isError);
    std::string shown = text;
    std::replace(shown.begin(), shown.end(), '\r', '\n');
    // A window not yet shown is not used as the owner; the box then stands on its own.
    SDL_Window* owner = (SDL_GetWindowFlags(display_.Window()) & SDL_WINDOW_SHOWN) ? display_.Window() : nullptr;
    SDL_ShowSimpleMessageBox(isError ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION, caption.c_str(),
                             shown.c_str(), owner);
  }

 private:
  SdlDisplay& display_;
  std::unique_ptr<MessageBox> stderr_;
};

// Shuts SDL down after the devices that use it are gone.
struct SdlPlatform : Platform {
  // Members of the base are destroyed only after this body, which would be after SDL_Quit, so
  // those using SDL are released by hand. Sound goes first, while the clock it was given still
  // exists, and the message box goes before the display it refers to.
  ~SdlPlatform() {
    Audio.reset();
    Messages.reset();
    Input.reset();
    Display.reset();
    SDL_Quit();
  }
};

}  // namespace

std::unique_ptr<Platform> CreateSdlPlatform() {
  // Keeps SDL from catching SIGINT and SIGTERM and turning them into quit events.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The game samples the joystick once a frame (ReadJoystick); left to SDL,
  // every pump of the window's events would look for devices again as well.
  SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  // Sound is not started here: CreateSdlAudioDevice does that itself and falls back to silence, so
  // a missing sound card does not stop the game.
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0)
    throw Exception(std::string("Cannot start the display: ") + SDL_GetError());
  auto p = std::make_unique<SdlPlatform>();
  try {
    auto display = std::make_unique<SdlDisplay>();
    // The box takes its reference before the pointer is moved into the platform; the move leaves
    // the display at the same address.
    p->Messages = std::make_unique<SdlMessageBox>(*display);
    p->Display = std::move(display);
    p->Clock = std::make_unique<SteadyClock>();
    p->Input = std::make_unique<SdlInput>();
    p->Settings = CreateUserSettingsStore();
    // The clock must already exist, as it is dereferenced here.
    p->Audio = CreateSdlAudioDevice(*p->Clock);
  } catch (...) {
    // Releases whatever was made so far and quits SDL before the error travels on; members still
    // null are simply skipped.
    p.reset();
    throw;
  }
  return p;
}

}  // namespace veldra::platform
