/*
 * Checks the platform file calls against real entries made on disk: pattern listing, opening and
 * reading, existence, folder listing and the path of the running program. Most tests share a
 * fixture that fills a temporary directory before each test body runs, then compare what the calls
 * report with tables or sorted name lists. The same entry can be expected to exist, yet be left
 * out of a listing and refused by the readers, so a new kind of entry in the fixture can affect
 * several expectations at once.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <algorithm>
#include <filesystem>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::DirectoryListing;
using testing_support::TempDir;

// Sorted because a directory yields its entries in no fixed order, and the tests compare whole
// vectors. An empty name marks the end of the walk.
std::vector<std::string> ListAll(const std::string& pattern, unsigned filter) {
  DirectoryListing listing;
  std::vector<std::string> names;
  for (std::string name = listing.First(pattern, filter); !name.empty(); name = listing.Next()) {
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A directory holding one entry of every kind the listing and the readers must tell apart.
class SpecialFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("plain", {1, 2, 3});
    dir_.Write(".hidden", {1});
    fs::create_directory(dir_ / "folder.fnt");
    fs::create_symlink(dir_ / "plain", dir_ / "link-to-plain");
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
    // The target does not exist yet, which symlink creation allows; the next line closes the
    // cycle, so following either link never reaches a file.
    fs::create_symlink(dir_ / "loop-b", dir_ / "loop-a");
    fs::create_symlink(dir_ / "loop-a", dir_ / "loop-b");
    // Reading this device never meets an end of file, so a reader that accepted it could not
    // finish by reading to the end.
    fs::create_symlink("/dev/zero", dir_ / "zero");
    // No process writes to this pipe, so an ordinary blocking open for reading would hang the
    // test.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    // The explicit length 9 counts the two escaped bytes as one each; 0xFF never occurs in valid
    // UTF-8, so names must pass through as raw bytes.
    dir_.Write(std::string("odd\xFF\x01name", 9), {7});
  }
  TempDir dir_;
};

TEST_F(SpecialFiles, ListingSkipsDirectoriesHiddenAndSystemEntries) {
  const unsigned filter = platform::kAttributeReadOnly | platform::kAttributeArchive;
  EXPECT_EQ(
      ListAll(dir_.Path() + "/*", filter),
      (std::vector<std::string>{"link-to-plain", std::string("odd\xFF\x01name", 9), "plain"}));
}

TEST_F(SpecialFiles, FilterAdmitsWhatItNames) {
  const auto all =
      ListAll(dir_.Path() + "/*", platform::kAttributeHidden | platform::kAttributeSystem |
                                      platform::kAttributeDirectory);
  for (const char* name :
       {".hidden", "folder.fnt", "dangling", "loop-a", "zero", "fifo", ".", ".."}) {
    EXPECT_NE(std::find(all.begin(), all.end(), name), all.end()) << name;
  }
  // A zero filter still admits plain files, and the pattern drops link-to-plain, whose name only
  // contains a p further on.
  EXPECT_EQ(ListAll(dir_.Path() + "/p*", 0), (std::vector<std::string>{"plain"}));
}

TEST_F(SpecialFiles, OnlyRegularFilesOpenAndNothingBlocks) {
  struct Case {
    const char* name;
    bool opens;
  };
  // Links are judged by what they lead to, and a leading dot hides a name from listings without
  // stopping it from opening.
  const Case cases[] = {{"plain", true},       {"link-to-plain", true}, {".hidden", true},
                        {"folder.fnt", false}, {"dangling", false},     {"loop-a", false},
                        {"zero", false},       {"fifo", false},         {"missing", false}};
  for (const auto& c : cases) {
    const std::string path = dir_ / c.name;
    EXPECT_EQ(platform::CanOpenForReading(path), c.opens) << c.name;
    EXPECT_EQ(platform::FileLength(path).has_value(), c.opens) << c.name;
    EXPECT_EQ(platform::ReadFileStart(path, 100).has_value(), c.opens) << c.name;
  }
  EXPECT_EQ(*platform::FileLength(dir_ / "plain"), 3u);
}

TEST_F(SpecialFiles, WhatExistsAndWhatIsAFolder) {
  struct Case {
    const char* name;
    bool exists;
    bool folder;
  };
  // A link counts as existing even when its target cannot be reached, while a trailing slash
  // demands a folder, so "plain/" does not exist.
  const Case cases[] = {{"plain", true, false},      {"folder.fnt", true, true},
                        {"folder.fnt/", true, true}, {"plain/", false, false},
                        {"dangling", true, false},   {"loop-a", true, false},
                        {"fifo", true, false},       {"missing", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(platform::Exists(dir_ / c.name), c.exists) << c.name;
    EXPECT_EQ(platform::IsDirectory(dir_ / c.name), c.folder) << c.name;
  }
  fs::create_directory_symlink(dir_ / "folder.fnt", dir_ / "link-to-folder");
  EXPECT_TRUE(platform::IsDirectory(dir_ / "link-to-folder"));
}

// A browser's listing: folders (and links to them) marked, regular files (and links to them),
// nothing hidden, nothing that is neither; a folder that cannot be listed gives nothing.
TEST_F(SpecialFiles, ABrowsersListingHoldsFoldersAndFilesOnly) {
  fs::create_directory_symlink(dir_ / "folder.fnt", dir_ / "link-to-folder");
  fs::create_directory(dir_ / ".hidden-folder");
  std::vector<std::string> got;
  for (const auto& entry : platform::ListFolder(dir_.Path())) {
    // The slash folds the folder flag into the name, so one comparison checks both; no entry name
    // can itself contain a slash.
    got.push_back(entry.name + (entry.folder ? "/" : ""));
  }
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"folder.fnt/", "link-to-folder/", "link-to-plain",
                                           std::string("odd\xFF\x01name", 9), "plain"}));
  EXPECT_TRUE(platform::ListFolder(dir_ / "missing").empty());
  EXPECT_TRUE(platform::ListFolder(dir_ / "plain").empty());
}

TEST(ExecutablePath, NamesThisVeryProgram) {
  const auto path = platform::ExecutablePath();
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(path->front(), '/');
  EXPECT_EQ(fs::path(*path).filename(), "fontpeek_tests");
  EXPECT_TRUE(fs::is_regular_file(*path));
}

TEST_F(SpecialFiles, ReadersHonourTheirLengths) {
  EXPECT_EQ(*platform::ReadFileStart(dir_ / "plain", 2), (std::vector<std::uint8_t>{1, 2}));
  // Builds the length check handed to ReadWholeFile: with the 3-byte file, is(3) lets the read
  // through and is(2) makes it return no value.
  auto is = [](std::uint64_t want) { return [want](std::uint64_t n) { return n == want; }; };
  EXPECT_EQ(*platform::ReadWholeFile(dir_ / "plain", is(3)), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_FALSE(platform::ReadWholeFile(dir_ / "plain", is(2)).has_value());
  for (const char* special : {"fifo", "zero", "folder.fnt", "loop-a", "dangling"}) {
    // The check accepts every length, so a refusal here must come from the kind of entry.
    EXPECT_FALSE(platform::ReadWholeFile(dir_ / special, [](std::uint64_t) { return true; }))
        << special;
  }
}

TEST(DirectoryListing, MissingOrEmptyDirectoryYieldsNothing) {
  TempDir dir;
  EXPECT_TRUE(ListAll(dir / "absent/*", 0).empty());
  EXPECT_TRUE(ListAll(dir.Path() + "/*", 0).empty());
  // Next without an earlier First gives the same empty end mark.
  DirectoryListing never;
  EXPECT_EQ(never.Next(), "");
}

}  // namespace
