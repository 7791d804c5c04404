// The controls whose change only records the player's choice in the table state.
#include "app/tform1.h"

#include <algorithm>

void TForm1::setCutPoint(int position)
{
    state.TrackBar1 = std::clamp(position, 0, 500);
}

void TForm1::setAutoCut(bool on)
{
    state.CheckBox2 = on;
}

void TForm1::setAutoStart(bool on)
{
    state.CheckBox3 = on;
}

void TForm1::setBettingWait(int seconds)
{
    state.SpinEdit6 = clamp_betting_wait(seconds);
}
