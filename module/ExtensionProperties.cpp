#include "editor/PropertiesSheet.h"
#include "module/TessalyExtension.h"

// The host learns nothing from the call; it reads the edited settings through
// the other operations.
void CTessalyExtension::Properties(QWidget* parent)
{
    RunPropertiesSheet(*this, parent);
}
