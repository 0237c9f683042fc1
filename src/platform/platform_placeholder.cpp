// Keeps the library non-empty while its folder fills up.
namespace orvek::platform { void libraryAnchor() {} }
