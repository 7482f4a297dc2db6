// placeholder until the font engine lands
#include "font.h"
void stroke_text(const TextSettings&, int, int, const char*, StrokeSink, void*) {}
int stroke_text_width(const TextSettings&, const char*) { return 0; }
int stroke_text_height(const TextSettings&, const char*) { return 0; }
