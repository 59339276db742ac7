// Durable writes: replacing a file under a failure at each step, the backup,
// private work files and the directory lock.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "lib/dos.h"
#include "lib/dos_durable.h"
#include "tests/lib/dos_tree.h"

namespace {

// Replaces, moves, backs up and locks files through the durable-write calls, then looks at the
// host tree directly to see what each call left behind. The fixture maps C and D to two
// directories of the tree and makes the root of C current, so a bare name lands in c. The fault
// switches are global to the program: a test sets one, makes the call and clears it again. The
// helpers read modes and directory contents with plain host calls, so the checks do not lean on
// the layer under test.
mode_t mode_of(const std::string& rel) {
  struct stat st;
  // Keeps the permission bits without the file type. A missing file gives 0, which no mode
  // expected here equals.
  return stat((tree + "/" + rel).c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}
// Every entry, hidden work files included.
std::set<std::string> listing(const std::string& rel) {
  std::set<std::string> names;
  DIR* d = opendir((tree + "/" + rel).c_str());
  // A directory that cannot be opened gives an empty set, the same as an empty directory.
  while (dirent* e = d ? readdir(d) : nullptr)
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
  if (d) closedir(d);
  return names;
}

// Passes -1, which is no drive, to each switch, so that a fault set afterwards acts alone.
void no_faults() {
  for (auto fail : {dos_fail_creates_on_drive, dos_fail_writes_on_drive, dos_fail_syncs_on_drive,
                    dos_fail_closes_on_drive, dos_fail_renames_on_drive, dos_fail_directory_syncs_on_drive})
    fail(-1);
}

struct Durable : DosTreeTest {
  void SetUp() override {
    // A fatal failure in the base SetUp returns from that function alone; the macro makes this one
    // stop too.
    ASSERT_NO_FATAL_FAILURE(DosTreeTest::SetUp());
    mk("c");
    mk("d");
    drives("C=" + tree + "/c;D=" + tree + "/d", "c");
  }
  void TearDown() override {
    // A test that stops at an ASSERT may leave a fault set, which would then strike the next test.
    no_faults();
    DosTreeTest::TearDown();
  }
};

// The whole replacement as a program does it; the first failure.
int replace(const char* name, const std::string& bytes) {
  DosReplace r;
  int rc = dos_replace_begin(name, &r);
  if (rc != 0) return rc;
  if ((rc = dos_write(r.handle, bytes.data(), static_cast<int>(bytes.size()))) < 0) {
    dos_replace_abort(&r);
    return rc;
  }
  // No abort follows a failed commit, so commit has to remove its own work file; the listings in
  // the tests check that it does.
  return dos_replace_commit(&r);
}

// Pairs a switch with the code the call under test must return while that switch is on: a failed
// rename reads as access denied, the other steps as a write error.
struct Fault {
  const char* step;
  void (*fail)(int drive);
  int rc;
};
const Fault faults[] = {
    {"create", dos_fail_creates_on_drive, DOS_EWRITE},
    {"write", dos_fail_writes_on_drive, DOS_EWRITE},
    {"sync", dos_fail_syncs_on_drive, DOS_EWRITE},
    {"close", dos_fail_closes_on_drive, DOS_EWRITE},
    {"rename", dos_fail_renames_on_drive, DOS_EACCES},
    {"directory sync", dos_fail_directory_syncs_on_drive, DOS_EWRITE},
};

// Six faults, with and without an old file, make twelve rounds. The directory sync row asks the
// most: the rename itself did not fail, yet the old bytes and mode must be there afterwards.
TEST_F(Durable, FailureAtEachStepLeavesTheOldFileWholeAndNoWorkFile) {
  for (bool existed : {true, false}) {
    for (const Fault& f : faults) {
      SCOPED_TRACE(std::string(f.step) + (existed ? ", over an old file" : ", a new file"));
      if (existed) {
        put("c/OUT.TXT", "old contents");
        ASSERT_EQ(chmod((tree + "/c/OUT.TXT").c_str(), 0640), 0);
      }
      no_faults();
      // Drives count from 0 for A, so 2 is C.
      f.fail(2);
      EXPECT_EQ(replace("OUT.TXT", "new"), f.rc);
      no_faults();
      EXPECT_EQ(get("c/OUT.TXT"), existed ? "old contents" : "<none>");
      EXPECT_EQ(listing("c"), existed ? std::set<std::string>{"OUT.TXT"} : std::set<std::string>{});
      if (existed) {
        EXPECT_EQ(mode_of("c/OUT.TXT"), 0640u);
      }
      // Clears c for the next round; in the new-file rounds there is nothing to remove and the
      // result is ignored.
      unlink((tree + "/c/OUT.TXT").c_str());
    }
  }
}

TEST_F(Durable, ReplacementKeepsModeAndLinkAndLeavesOnlyTheTarget) {
  put("c/OUT.TXT", "old");
  ASSERT_EQ(chmod((tree + "/c/OUT.TXT").c_str(), 0640), 0);
  ASSERT_EQ(symlink("OUT.TXT", (tree + "/c/VIA.TXT").c_str()), 0);
  // The name is matched whatever its case and the link is followed, so the new bytes go to
  // OUT.TXT.
  EXPECT_EQ(replace("via.txt", "new"), 0);
  EXPECT_EQ(get("c/OUT.TXT"), "new");
  EXPECT_EQ(mode_of("c/OUT.TXT"), 0640u);
  struct stat st;
  // lstat looks at the link itself; stat would follow it and report OUT.TXT.
  ASSERT_EQ(lstat((tree + "/c/VIA.TXT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode)) << "a link to the target stays a link";
  EXPECT_EQ(listing("c"), (std::set<std::string>{"OUT.TXT", "VIA.TXT"}));

  EXPECT_EQ(replace("NEW.TXT", "fresh"), 0);
  EXPECT_EQ(get("c/NEW.TXT"), "fresh");

  put("c/RO.TXT", "kept");
  ASSERT_EQ(chmod((tree + "/c/RO.TXT").c_str(), 0444), 0);
  mk("c/SUB");
  struct Case { const char* name; int rc; } refused[] = {
      {"RO.TXT", DOS_EACCES}, {"SUB", DOS_EACCES}, {"NONE\\A.TXT", DOS_ENOPATH}, {"A?.TXT", DOS_ENOPATH}};
  // Begin itself refuses these names, so there is nothing to abort; the listing below shows that
  // no work file stayed.
  for (const Case& c : refused) {
    DosReplace r;
    EXPECT_EQ(dos_replace_begin(c.name, &r), c.rc) << c.name;
  }
  EXPECT_EQ(get("c/RO.TXT"), "kept");
  EXPECT_EQ(listing("c"), (std::set<std::string>{"NEW.TXT", "OUT.TXT", "RO.TXT", "SUB", "VIA.TXT"}));
}

// Moving a finished file over the target: on one file system by rename, onto
// another drive through a copy beside the target; a failure keeps both as they were.
TEST_F(Durable, MovedFileFailingAtEachStepKeepsBothFiles) {
  struct Road { const char* to; const char* dir; int drive; } roads[] = {
      {"OUT.TXT", "c", 2}, {"D:OUT.TXT", "d", 3}};
  for (const Road& road : roads) {
    for (const Fault& f : faults) {
      SCOPED_TRACE(std::string(road.to) + ": " + f.step);
      std::string target = std::string(road.dir) + "/OUT.TXT";
      // Both files are written afresh each round, because a round that succeeds has used up the
      // source and changed the target.
      put("c/out.$$$", "the text");
      put(target, "old");
      ASSERT_EQ(chmod((tree + "/" + target).c_str(), 0640), 0);
      no_faults();
      // The fault sits on the target's drive, so on the road to D it strikes the copy and not the
      // source.
      f.fail(road.drive);
      int rc = dos_replace_file("out.$$$", road.to);
      no_faults();
      bool copied = road.drive != 2;
      bool stepRuns = copied || f.fail == dos_fail_syncs_on_drive || f.fail == dos_fail_renames_on_drive ||
                      f.fail == dos_fail_directory_syncs_on_drive;
      // A rename needs no new file, so create, write and close faults on C have nothing to hit and
      // the move succeeds. On the road to D all six must fail.
      if (!stepRuns) {
        EXPECT_EQ(rc, 0) << "no such step on this road";
        EXPECT_EQ(get(target), "the text");
        continue;
      }
      EXPECT_EQ(rc, f.rc);
      EXPECT_EQ(get("c/out.$$$"), "the text");
      EXPECT_EQ(get(target), "old");
      EXPECT_EQ(mode_of(target), 0640u);
      // On C the source lies in the same directory as the target and must still be listed; on D
      // the target stands alone.
      std::set<std::string> left = copied ? std::set<std::string>{"OUT.TXT"} : std::set<std::string>{"OUT.TXT", "out.$$$"};
      EXPECT_EQ(listing(road.dir), left);
    }
    put("c/out.$$$", "the text");
    EXPECT_EQ(dos_replace_file("out.$$$", road.to), 0);
    EXPECT_EQ(get(std::string(road.dir) + "/OUT.TXT"), "the text");
    // The mode comes from the replaced target, not from the moved file.
    EXPECT_EQ(mode_of(std::string(road.dir) + "/OUT.TXT"), 0640u);
    EXPECT_FALSE(there("c/out.$$$"));
    EXPECT_EQ(listing(road.dir), std::set<std::string>{"OUT.TXT"});
  }
}

// The backup is a second name of the old file, so replacing the file leaves
// it the old contents; where no link can be made (another file system), a copy.
TEST_F(Durable, BackupSurvivesTheReplacementAsLinkOrCopy) {
  put("c/NOTE.TXT", "old");
  put("c/NOTE.BAK", "older");
  EXPECT_EQ(dos_keep_backup("NOTE.TXT", "NOTE.BAK"), 0);
  struct stat a, b;
  ASSERT_EQ(stat((tree + "/c/NOTE.TXT").c_str(), &a), 0);
  ASSERT_EQ(stat((tree + "/c/NOTE.BAK").c_str(), &b), 0);
  // One inode under two names shows a link. Replacing NOTE.TXT then gives that name another inode,
  // while NOTE.BAK keeps the old one; writing in place would have changed both.
  EXPECT_EQ(a.st_ino, b.st_ino);
  EXPECT_EQ(replace("NOTE.TXT", "new"), 0);
  EXPECT_EQ(get("c/NOTE.TXT"), "new");
  EXPECT_EQ(get("c/NOTE.BAK"), "old");
  EXPECT_EQ(dos_keep_backup("NONE.TXT", "NONE.BAK"), DOS_ENOFILE);

  char shm[] = "/dev/shm/tarvel-durable-XXXXXX";
  // mkdtemp fills in the X places of the array itself. The skip leaves the test here, after the
  // link checks have run.
  if (!mkdtemp(shm)) GTEST_SKIP() << "no second file system";
  struct stat here, there_;
  stat(tree.c_str(), &here);
  stat(shm, &there_);
  // If the tree itself lies on this file system a link would succeed, so the copy checks are
  // passed over.
  if (here.st_dev != there_.st_dev) {
    drives("C=" + tree + "/c;E=" + shm, "c");
    // An unusual mode, so that a copy made with default permissions would be noticed.
    ASSERT_EQ(chmod((tree + "/c/NOTE.TXT").c_str(), 0604), 0);
    EXPECT_EQ(dos_keep_backup("NOTE.TXT", "E:NOTE.BAK"), 0);
    EXPECT_EQ(get("c/NOTE.TXT"), "new");
    std::ifstream copy(std::string(shm) + "/NOTE.BAK");
    std::string bytes((std::istreambuf_iterator<char>(copy)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, "new");
    struct stat st;
    ASSERT_EQ(stat((std::string(shm) + "/NOTE.BAK").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    // A real move across file systems goes through the copy too.
    put("c/out.$$$", "moved");
    EXPECT_EQ(dos_replace_file("out.$$$", "E:NOTE.BAK"), 0);
    std::ifstream moved(std::string(shm) + "/NOTE.BAK");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(moved)), std::istreambuf_iterator<char>()), "moved");
    EXPECT_FALSE(there("c/out.$$$"));
  }
  EXPECT_EQ(system(("rm -rf '" + std::string(shm) + "'").c_str()), 0);
}

TEST_F(Durable, WorkFilesAreOwnerOnlyNeverThroughALinkAndGoOnTheWayOut) {
  put("d/victim", "precious");
  ASSERT_EQ(symlink((tree + "/d/victim").c_str(), (tree + "/c/down.$$$").c_str()), 0);
  // These numbers name the work files apart from their handles, so keep and delete still work
  // after the handles are closed.
  int down, up, out;
  int h = dos_work_create("down.$$$", true, &down);
  ASSERT_GE(h, 0);
  EXPECT_EQ(dos_write(h, "swap", 4), 4);
  EXPECT_EQ(dos_sync(h), 0);
  EXPECT_EQ(dos_close(h), 0);
  // The planted link has to be replaced by a new file; opening through it would have overwritten
  // the victim on D.
  EXPECT_EQ(get("d/victim"), "precious");
  EXPECT_EQ(get("c/down.$$$"), "swap");
  EXPECT_EQ(mode_of("c/down.$$$"), 0600u);
  ASSERT_GE(h = dos_work_create("up.$$$", false, &up), 0);
  dos_close(h);
  ASSERT_GE(h = dos_work_create("out.$$$", true, &out), 0);
  dos_close(h);
  EXPECT_EQ(dos_sync(h), DOS_EBADF);

  dos_work_keep(out);  // kept for the user
  // Called directly here, without a signal. It takes down.$$$ and up.$$$ but passes over out.$$$,
  // which is why keep must come first.
  dos_work_delete_from_signal();
  EXPECT_EQ(listing("c"), std::set<std::string>{"out.$$$"});
  dos_work_delete(up);  // already gone: nothing happens
  EXPECT_EQ(dos_work_create("NONE\\x.$$$", true, &up), DOS_ENOPATH);
}

// The lock ends with its holder: a killed holder leaves at most the file.
TEST_F(Durable, LockOfAKilledProgramIsFreeAgain) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    DosLock mine = {-1, -1};
    char ok = dos_lock("lock.$$$", &mine) == 0 ? 'y' : 'n';
    // The byte tells the parent that the lock attempt is over; without it the parent could try
    // first and get the lock itself.
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  EXPECT_EQ(ok, 'y');
  DosLock lock = {-1, -1};
  EXPECT_EQ(dos_lock("lock.$$$", &lock), DOS_ELOCKED);
  EXPECT_EQ(lock.fd, -1);
  kill(holder, SIGKILL);
  int status;
  // Waiting until the holder is gone matters: its lock ends when its descriptors close, and a
  // retry right after kill could come too soon.
  waitpid(holder, &status, 0);
  close(ready[0]);
  close(ready[1]);
  // The file is still there, yet the next call succeeds, so its mere existence does not mean
  // locked.
  EXPECT_TRUE(there("c/lock.$$$"));
  EXPECT_EQ(dos_lock("lock.$$$", &lock), 0);
  dos_unlock(&lock);
  EXPECT_FALSE(there("c/lock.$$$"));
  dos_unlock(&lock);  // not held: nothing
}

// Readers share a file, a writer has it alone; a close gives it back.
TEST_F(Durable, HandleLocksSharedForReadersExclusiveForAWriter) {
  int f = dos_create("ARRAY.DAT", 0);
  ASSERT_GE(f, 0);
  dos_close(f);
  // Separate opens in one process still conflict below, so a lock belongs to the handle and not to
  // the process.
  int r1 = dos_open("ARRAY.DAT", DOS_READ), r2 = dos_open("ARRAY.DAT", DOS_READ);
  int w = dos_open("ARRAY.DAT", DOS_READWRITE);
  ASSERT_GE(r1, 0);
  ASSERT_GE(r2, 0);
  ASSERT_GE(w, 0);
  EXPECT_EQ(dos_lock_handle(r1, false), 0);
  EXPECT_EQ(dos_lock_handle(r2, false), 0);
  EXPECT_EQ(dos_lock_handle(w, true), DOS_ELOCKED);
  dos_close(r1);
  dos_close(r2);
  // Both readers had to close first; one shared lock left would still refuse the writer.
  EXPECT_EQ(dos_lock_handle(w, true), 0);
  // Opening succeeds under the writer's lock; it is the lock request that is refused.
  int r3 = dos_open("ARRAY.DAT", DOS_READ);
  EXPECT_EQ(dos_lock_handle(r3, false), DOS_ELOCKED);
  EXPECT_EQ(dos_lock_handle(99, false), DOS_EBADF);
  dos_close(r3);
  dos_close(w);
}

}  // namespace
