// Keeps the library non-empty while its folder fills up.
namespace orvek::backend { void libraryAnchor() {} }
