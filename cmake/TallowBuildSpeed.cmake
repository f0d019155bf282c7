# How the tree builds fast on a small machine (the gain of each measure is in BENCHMARKS.md,
# "Build and test times"):
#  - shared libraries outside Release builds: the 120-odd test executables, the tools and the
#    benchmarks link against one copy of tallow_core and tallow_ui instead of each pulling the
#    objects and their debug information out of static archives;
#  - mold (or lld) as the linker when it is installed;
#  - line tables only (-g1) in RelWithDebInfo builds: enough for backtraces, sanitizer reports
#    and stepping through lines, at a fraction of the compile and link time of full -g;
#  - precompiled Qt headers: one set per library, and one set each that every core test and
#    every widget test reuses;
#  - unity builds of the libraries and tools (tallow_unity: eight sources compiled as one): the
#    headers they share are read once per eight files. Names private to a source file (anonymous
#    namespace, static) must therefore differ between the files of one library.
# Release builds (scripts/package, an installed program) keep static libraries: the program
# then needs nothing of the build tree.

if(CMAKE_BUILD_TYPE MATCHES "^(Release|MinSizeRel)$")
  set(_tallow_shared_default OFF)
else()
  set(_tallow_shared_default ON)
endif()
option(TALLOW_SHARED_LIBS "Build tallow_core, tallow_ui and the test libraries as shared libraries"
       ${_tallow_shared_default})
set(TALLOW_LIB_TYPE STATIC)
if(TALLOW_SHARED_LIBS)
  set(TALLOW_LIB_TYPE SHARED)
endif()

option(TALLOW_FAST_LINKER "Link with mold, or lld, when one is installed" ON)
if(TALLOW_FAST_LINKER)
  find_program(TALLOW_MOLD mold)
  find_program(TALLOW_LLD ld.lld)
  if(TALLOW_MOLD)
    add_link_options(-fuse-ld=mold)
  elseif(TALLOW_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

option(TALLOW_FULL_DEBUG_INFO "Full debug information (-g) in RelWithDebInfo builds instead of line tables" OFF)
if(NOT TALLOW_FULL_DEBUG_INFO)
  foreach(lang C CXX)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${lang}_FLAGS_RELWITHDEBINFO
           "${CMAKE_${lang}_FLAGS_RELWITHDEBINFO}")
  endforeach()
endif()

# An executable need not be linked again when only the inside of a shared library changed:
# touching one source then costs its compile and one library link.
set(CMAKE_LINK_DEPENDS_NO_SHARED ON)

option(TALLOW_PCH "Precompile the Qt headers" ON)

option(TALLOW_UNITY "Compile the sources of each library and tool eight at a time" ON)

# Compiles the target's C++ sources eight at a time (in name order). The batch files name their
# sources by paths relative to themselves: CMake's own unity batches name them by absolute path,
# which makes every batch of one clone of the tree a stranger to ccache in another clone (CI
# clones anew for every run). A source with SKIP_UNITY_BUILD_INCLUSION stays a file of its own.
function(tallow_unity target)
  if(NOT TALLOW_UNITY)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  set(batchable "")
  foreach(source ${sources})
    get_source_file_property(skip ${source} SKIP_UNITY_BUILD_INCLUSION)
    if(source MATCHES "\\.cpp$" AND NOT skip)
      get_filename_component(absolute ${source} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND batchable ${absolute})
    endif()
  endforeach()
  list(SORT batchable)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity)
  set(batches "")
  set(content "")
  set(count 0)
  list(LENGTH batchable total)
  set(seen 0)
  foreach(source ${batchable})
    file(RELATIVE_PATH relative ${dir} ${source})
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    math(EXPR seen "${seen} + 1")
    if(count EQUAL 8 OR seen EQUAL total)
      list(LENGTH batches index)
      set(batch ${dir}/unity_${index}.cpp)
      # Written only when its text changes, so that a new configure rebuilds nothing.
      file(CONFIGURE OUTPUT ${batch} CONTENT "/* generated: sources of ${target} compiled together */\n${content}")
      list(APPEND batches ${batch})
      set(content "")
      set(count 0)
    endif()
  endforeach()
  set_source_files_properties(${batchable} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${batches})
endfunction()
# BASE needs QtCore and QtNetwork only (the simulator), CORE adds QtSql, UI the widgets.
set(TALLOW_PCH_BASE
    <algorithm> <functional> <memory> <optional> <utility> <vector>
    <QByteArray> <QDateTime> <QDebug> <QDir> <QElapsedTimer> <QFile> <QFileInfo> <QHash>
    <QJsonArray> <QJsonDocument> <QJsonObject> <QList> <QMap> <QMutex> <QObject> <QPointer>
    <QRegularExpression> <QSet> <QString> <QStringList> <QTcpSocket> <QThread> <QTimer>
    <QVariant> <QVariantMap>)
set(TALLOW_PCH_CORE ${TALLOW_PCH_BASE} <QSqlDatabase> <QSqlError> <QSqlQuery>)
set(TALLOW_PCH_UI
    ${TALLOW_PCH_CORE}
    <QAbstractButton> <QAbstractTableModel> <QApplication> <QColor> <QEvent> <QHBoxLayout>
    <QHeaderView> <QLabel> <QLineEdit> <QMouseEvent> <QPainter> <QPainterPath> <QPlainTextEdit>
    <QPushButton> <QScrollArea> <QScrollBar> <QStackedWidget> <QToolButton> <QVBoxLayout> <QWidget>)
set(TALLOW_PCH_TEST <QSignalSpy> <QTemporaryDir> <QTest>)

# Precompiles the header set `kind` (BASE, CORE or UI) for a target.
function(tallow_precompile target kind)
  if(TALLOW_PCH)
    target_precompile_headers(${target} PRIVATE ${TALLOW_PCH_${kind}})
  endif()
endfunction()
