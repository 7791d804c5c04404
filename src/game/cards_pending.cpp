// Handlers not built yet; each definition moves to its own file when it is built.
#include "app/tform1.h"

void TForm1::SpeedButton1Click() {}
void TForm1::BitBtn2Click() {}
void TForm1::BitBtn1Click() {}
void TForm1::SpeedButton2Click() {}
void TForm1::Button1Click() {}
void TForm1::Button2Click() {}
void TForm1::Button22Click() {}
void TForm1::Button19Click() {}
void TForm1::Button3Click() {}
void TForm1::Button17Click() {}
void TForm1::cover1Click() {}
void TForm1::cover2Click() {}
void TForm1::cover3Click() {}
void TForm1::cover4Click() {}
void TForm1::cover5Click() {}
void TForm1::cover6Click() {}
