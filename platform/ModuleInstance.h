#pragma once

#include <QString>

// Full path of the binary this code is linked into: the module when the host
// loaded it, the test program in tests.
QString GetExtensionInstance();
