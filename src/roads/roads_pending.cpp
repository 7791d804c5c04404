// Handlers not built yet; each definition moves to its own file when it is built.
#include "app/tform1.h"

void TForm1::Button4Click() {}
void TForm1::Button5Click() {}
void TForm1::Button8Click() {}
void TForm1::Button9Click() {}
void TForm1::Button6Click() {}
void TForm1::Button7Click() {}
void TForm1::Button10Click() {}
void TForm1::Button11Click() {}
void TForm1::Button12Click() {}
void TForm1::Button13Click() {}
void TForm1::Button14Click() {}
void TForm1::Button15Click() {}
void TForm1::Button16Click() {}
void TForm1::china1Click() {}
void TForm1::china2Click() {}
void TForm1::china3Click() {}
void TForm1::save_picClick() {}
void TForm1::draw_allClick() {}
void TForm1::Button24Click() {}
void TForm1::Button25Click() {}
void TForm1::draw_mainClick() {}
void TForm1::draw_sixClick() {}
void TForm1::Button26Click() {}
