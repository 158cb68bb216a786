// The entry of the CMake build's vexo-expand; the crate's is src/main.rs.
// CMake reads VEXO_EXPAND_VERSION from the package's Cargo.toml.
extern "C" int vexo_expand_main(int argc, char** argv, const char* version);

int main(int argc, char** argv) { return vexo_expand_main(argc, argv, VEXO_EXPAND_VERSION); }
