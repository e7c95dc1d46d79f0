// Command lists as the interpreter tests write them: a line is its code,
// indent, parameters and string; the lists live as long as their holder.
#pragma once

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "data/LD_Event.h"
#include "script/CommandCodes.h"

namespace veldra::test {

struct Line {
  int32_t Code;
  int32_t Indent = 0;
  std::vector<int32_t> Params = {};
  std::string Text = "";
};

class TScriptLists {
 public:
  // A command list of these lines and its end line.
  TLcfEventScriptList& list(std::initializer_list<Line> lines) { return list(std::vector<Line>(lines)); }
  TLcfEventScriptList& list(const std::vector<Line>& lines) {
    auto& commands = *lists_.emplace_back(std::make_unique<TLcfEventScriptList>());
    for (const Line& line : lines) {
      TLcfEventScriptLine& added = commands.AddLine();
      added.Code = line.Code;
      added.Indent = line.Indent;
      added.Params = line.Params;
      added.String = line.Text;
    }
    commands.AddLine().Code = scEnd;
    return commands;
  }

 private:
  std::deque<std::unique_ptr<TLcfEventScriptList>> lists_;
};

}  // namespace veldra::test
