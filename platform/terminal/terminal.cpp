// Placeholder until the terminal backend lands.
#include "platform/backend.h"

namespace pc {
std::unique_ptr<Backend> MakeTerminalBackend() { return nullptr; }
}  // namespace pc
