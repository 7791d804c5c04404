// Handlers not built yet; each definition moves to its own file when it is built.
#include "app/tform1.h"

void TForm1::FormCreate() {}
void TForm1::remove_screenClick() {}
