#pragma once
// The function keys of a Session, loaded from their file (keys/function_key_file.h).

namespace zl {

class Session;

// Start-up: reads the 40 strings from keyFilePath (made when missing or
// foreign) into functionKeys. Failures throw.
void loadFunctionKeys(Session& s);

}  // namespace zl
