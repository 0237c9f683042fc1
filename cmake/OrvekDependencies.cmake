# Every library comes from Debian 12's packages (scripts/install-deps).
find_package(Qt6 6.4 REQUIRED COMPONENTS
  Core Gui Network Qml Quick QuickControls2 HttpServer Concurrent Test QuickTest
  Multimedia Bluetooth SerialPort Charts Svg Widgets)
find_package(QCoro6 REQUIRED COMPONENTS Core Network Qml)
find_package(nlohmann_json 3.10 REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(ZXing REQUIRED)
find_package(Qt6Keychain REQUIRED)
find_package(Cups REQUIRED)
# E-invoicing registration: EC keys and certificate signing requests.
find_package(OpenSSL 3 REQUIRED COMPONENTS Crypto)
# Answers are gzip-compressed for clients that ask.
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
find_library(PHONENUMBER_LIB phonenumber REQUIRED)
find_path(PHONENUMBER_INCLUDE phonenumbers/phonenumberutil.h REQUIRED)
add_library(orvek_phonenumber INTERFACE)
target_link_libraries(orvek_phonenumber INTERFACE ${PHONENUMBER_LIB})
target_include_directories(orvek_phonenumber INTERFACE ${PHONENUMBER_INCLUDE})

# BlueZ answers the list of bonded Bluetooth devices over D-Bus on Linux.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  find_package(Qt6 6.4 REQUIRED COMPONENTS DBus)
endif()

qcoro_enable_coroutines()
