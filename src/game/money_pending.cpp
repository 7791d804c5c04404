// Handlers not built yet; each definition moves to its own file when it is built.
#include "app/tform1.h"

void TForm1::SpeedButton4Click() {}
void TForm1::SpeedButton5Click() {}
void TForm1::SpeedButton6Click() {}
void TForm1::SpeedButton7Click() {}
void TForm1::SpeedButton8Click() {}
void TForm1::Panel30Click() {}
void TForm1::Panel29Click() {}
void TForm1::Panel34Click() {}
void TForm1::Panel32Click() {}
void TForm1::Panel38Click() {}
void TForm1::Panel36Click() {}
void TForm1::SpeedButton15Click() {}
void TForm1::Panel56Click() {}
void TForm1::zero_bettingClick() {}
void TForm1::Button21Click() {}
void TForm1::Button18Click() {}
void TForm1::win_lose_checkClick() {}
void TForm1::Timer1Timer() {}
void TForm1::Timer2Timer() {}
void TForm1::autogame1Click() {}
