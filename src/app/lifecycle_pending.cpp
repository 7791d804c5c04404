// Handlers not built yet; each definition moves to its own file when it is built.
#include "app/tform1.h"

// Creation never fails: whatever goes wrong leaves the defaults, without a message.
void TForm1::FormCreate()
{
    try {
        registerHotKeys();
        get_webClick();
    } catch (...) {
    }
}
