#include <gtest/gtest.h>

#include "files.h"
#include "namer_access.h"
#include "support/handles.h"

TEST(ResMap, Probe) {
  vantrel::com_apartment com;
  TestNamer n;
  n.add_constant("general", "IDOK", 1);
  n.add_constant("general", "BIG", 4294967296LL);
  mrLibraryRes* lib = n.add_lib("demo");
  mrHeader* h = n.add_header(lib, "demo", "");
  n.add_constant("IDD_MAIN", 100, h);
  n.add_constant("IDC_A", 1001, h);
  lib->add_dialog("IDD_MAIN", 100)->add_control("IDC_A");
  n.add_lib("empty");
  const std::string dir = files::fresh_dir("probe");
  EXPECT_EQ(0, n.save_res_map(dir + "\\ui_map.rcz"));
}
