/*
 * Hooks setVisible, which show() and exec() both go through, for first-time setup.
 */
#include "platform/Dialog.h"

void CDialog::setVisible(bool visible)
{
    if (visible && !initialized) {
        // Set before the call, so a nested show cannot repeat it.
        initialized = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}
