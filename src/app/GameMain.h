#pragma once

namespace veldra {

// The whole program: options, start-up checks, the game and its exit status.
int RunVeldra(int argc, char** argv);

}  // namespace veldra
