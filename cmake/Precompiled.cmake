# Precompiled headers: the toolkit's, the standard library's and the test
# frameworks' headers that the code includes, parsed once per build tree instead of
# once per compilation (that parsing was most of every compile). A set is compiled
# by a host target of its own and reused by every target that links the same Qt
# modules: the compiler takes a set only where the modules' defines (QT_CORE_LIB...)
# are the same as when it was made.
#   network          the standard library, Qt Core and Network
#   widgets          the standard library, Qt Core, Gui and Widgets
#   widgets_network  both
#   tests            widgets_network, Qt Test, GoogleTest, GoogleMock (test_main, in
#                    tests/, hosts it for every orvanta_test)
# Only headers from outside the project are precompiled: a project header in a set
# would rebuild every object when it changes, and a header of a lower room would be
# seen by rooms that must not use it. Targets without Qt (taskfile, payload,
# sim_core, the MES modules) get none, so their sources stay free of the toolkit.
# Making a set costs about as much as three compilations that parse its headers, so
# a target with fewer unity batches than that (console) gets none either.

set(ORVANTA_PCH_STD
  <algorithm> <array> <atomic> <chrono> <cstddef> <cstdint> <cstdio> <cstdlib>
  <cstring> <deque> <filesystem> <fstream> <functional> <map> <memory> <mutex>
  <optional> <set> <sstream> <string> <string_view> <thread> <utility> <vector>)

set(ORVANTA_PCH_CORE
  ${ORVANTA_PCH_STD}
  <QByteArray> <QCoreApplication> <QDateTime> <QDeadlineTimer> <QDir> <QElapsedTimer>
  <QFile> <QFileInfo> <QObject> <QProcess> <QString> <QStringList> <QTemporaryDir>
  <QThread> <QTimer>)

set(ORVANTA_PCH_NETWORK <QHostAddress> <QTcpServer> <QTcpSocket>)

set(ORVANTA_PCH_WIDGETS
  ${ORVANTA_PCH_CORE}
  <QAbstractButton> <QAccessible> <QAction> <QApplication> <QCheckBox> <QComboBox>
  <QDialog> <QFontMetrics> <QKeyEvent> <QLabel> <QLineEdit> <QProgressBar>
  <QPushButton> <QScrollBar> <QStyle> <QWidget>)

set(ORVANTA_PCH_TESTS
  ${ORVANTA_PCH_WIDGETS} ${ORVANTA_PCH_NETWORK}
  <QTest> <gtest/gtest.h> <gmock/gmock.h>)

# clang records the paths of a set's inputs and checks them when the set is used,
# so a set that ccache made in another clone would be turned away; the build
# already remakes a set whenever one of its headers changes.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -Xclang -fno-validate-pch)
endif()

# The hosts: one empty source each, linked like the targets that reuse them.
function(orvanta_pch_host set headers)
  add_library(pch_${set} STATIC ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/PrecompiledHost.cpp)
  target_link_libraries(pch_${set} PUBLIC ${ARGN})
  target_precompile_headers(pch_${set} PRIVATE ${headers})
  set_target_properties(pch_${set} PROPERTIES AUTOMOC OFF EXCLUDE_FROM_ALL ON)
endfunction()
orvanta_pch_host(network "${ORVANTA_PCH_CORE};${ORVANTA_PCH_NETWORK}" Qt6::Core Qt6::Network)
orvanta_pch_host(widgets "${ORVANTA_PCH_WIDGETS}" Qt6::Core Qt6::Gui Qt6::Widgets)
orvanta_pch_host(widgets_network "${ORVANTA_PCH_WIDGETS};${ORVANTA_PCH_NETWORK}"
  Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network)

# orvanta_precompiled(SET target...): the targets reuse the set's headers.
function(orvanta_precompiled set)
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM pch_${set})
  endforeach()
endfunction()
