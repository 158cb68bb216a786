// The entry of the CMake build's vexo-expand; the crate's is src/main.rs.
extern "C" int vexo_expand_main(int argc, char** argv);

int main(int argc, char** argv) { return vexo_expand_main(argc, argv); }
