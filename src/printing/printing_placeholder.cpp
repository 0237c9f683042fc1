// Keeps the library non-empty while its folder fills up.
namespace orvek::printing { void libraryAnchor() {} }
