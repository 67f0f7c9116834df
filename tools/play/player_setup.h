// Finding and registering the playback object, and joining its step log. Jobs create the player
// as "ZaderOruzev.ZaderOruzev"; when that name is not registered, the runner registers
// vantrel-player.dll from its own folder: machine-wide (DllRegisterServer) under Wine, which looks
// names up only there, and for the current user (DllInstall "user") on Windows, where machine-wide
// registration needs an administrator.
#pragma once

#include <windows.h>

#include <string>

#include "player/player_observer.h"

namespace play {

extern const wchar_t kPlayerProgId[];

// The file the registration of the player names, or "" when it is not registered.
std::string registered_player_path();

// Registers `dll`; false with `error` set on failure.
bool register_player(const std::string& dll, std::string& error);

bool running_on_wine();

// The registered player file; when none is registered, or the registered file is gone (a removed
// build), vantrel-player.dll in `folder` (with its separator) is registered first. "" with `error`
// set when it cannot be registered; "" without an error when there is nothing to register.
std::string ensure_player_registered(const std::string& folder, std::string& error);

// The player module for the step log: loaded from the registered file (the same module the
// engine's ActiveXObject gets). Null `set_observer` when the player has no step log.
struct PlayerModule {
  HMODULE module = nullptr;
  VantrelPlayerSetObserverFn set_observer = nullptr;
  size_t step_size = 0;  // the size of the player's steps (0: an older player, without attempts and note)
};
PlayerModule load_player(const std::string& path);

}  // namespace play
