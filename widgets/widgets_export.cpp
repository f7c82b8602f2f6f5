// Keeps the library non-empty while the folder holds only headers.
namespace zelk { namespace widgets { int libraryTag = 0; } }
