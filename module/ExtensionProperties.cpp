// Placeholder definition until the property sheet lands.
#include "module/TessalyExtension.h"

void CTessalyExtension::Properties(QWidget*) {}
