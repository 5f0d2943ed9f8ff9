// Until the scroll bar widget exists the box shows no scroll bar.
#include "engine/widgets/richtext/RichTextBox.h"

void RichTextBox::CreateScrollBars() {}
void RichTextBox::UpdateScrollBars() {}
