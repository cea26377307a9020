// Placeholder definition until the preview lands.
#include "module/TessalyExtension.h"

void CTessalyExtension::Draw(QPainter*, const RECT*) {}
