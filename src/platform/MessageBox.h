// Modal messages to the user: always one line on stderr, plus a dialog when a
// display exists.
#pragma once

#include <string>

namespace veldra::platform {

class MessageBox {
 public:
  virtual ~MessageBox() = default;
  // `isError` selects the error icon. Texts are UTF-8.
  virtual void Show(const std::string& caption, const std::string& text, bool isError) = 0;
};

}  // namespace veldra::platform
