#pragma once
// The function keys of a Session, loaded from their file (keys/function_key_file.h).

namespace zl {

class Session;

// Start-up: reads the 40 strings from keyFilePath into functionKeys. A
// missing or foreign file is made new; a foreign one is kept aside first,
// which the start-up screen tells. Failures throw.
void loadFunctionKeys(Session& s);

}  // namespace zl
