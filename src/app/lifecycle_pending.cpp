// Handlers not built yet; each definition moves to its own file when it is built.
#include "app/tform1.h"

void TForm1::FormCreate() {}
void TForm1::FormShow() {}
void TForm1::SpeedButton3Click() {}
void TForm1::FormCloseQuery() {}
void TForm1::FormClose() {}
void TForm1::FormDestroy() {}
void TForm1::Panel41DblClick() {}
void TForm1::remove_screenClick() {}
