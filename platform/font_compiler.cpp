// placeholder until the font compiler lands
#include <fstream>
int main(int argc, char** argv) { if (argc < 4) return 2; std::ofstream(argv[3]) << "// no glyphs yet\n"; return 0; }
