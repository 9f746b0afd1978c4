#pragma once
// The settings the port's open string is made of ("Comm. port", "Baud rate",
// "Parity", "Data bits", "Stop bits", "Comm. init."), as the port can take
// them. Pure.

#include <string>
#include <vector>

#include "session/core/settings.h"

namespace zl {

struct LineSettings {
  std::string port;          // the port's name
  std::string parameters;    // "baud,parity,data bits,stop bits"
  std::string options;       // the comm init text
  std::vector<int> refused;  // settings whose values the port would refuse
};

// Each setting the port would refuse gives way to the template's value.
LineSettings usableLineSettings(const SessionSettings& settings);

}  // namespace zl
