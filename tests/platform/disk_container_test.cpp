// Containers of disks: ZIP, 7z and tar files made by the real zip, 7zz and tar, holding
// images (raw, ImageDisk, gzip) made from a set of our mkdisks, or the set's Source.NNN
// files, as one disk or one disk per folder. Images come in natural order of their names
// with the raw image's bytes; a set's files are read through the in-memory medium; a
// damaged or unsafe container, and a member that is no image, give their reasons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/media/disk_container.h"
#include "platform/dos/dos_critical.h"
#include "platform/media/dos_memory_medium.h"
#include "support/test_support.h"

namespace {

std::string dir;  // the suite's folder: set.arj, images/, files/ (Source.NNN as files)

// A command run in the suite's folder with its output kept only for a failure.
void sh_here(const std::string& command) { sh("cd " + shell_quoted(dir) + " && (" + command + ") >/dev/null 2>&1"); }

std::string text(const MemberBytes& bytes) { return bytes ? std::string(bytes->begin(), bytes->end()) : "(none)"; }

int read_container(const std::string& file, ContainerContent* content, std::string* reason) {
    std::vector<ContainerMember> members;
    int result = container_read_file(dir + "/" + file, &members, reason);
    return result != 0 ? result : container_classify(members, content, reason);
}

class DiskContainer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = make_temp_dir("disk-container");
        ASSERT_TRUE(write_file(dir + "/GAME.BIN", noise(1800000, 9)));
        ASSERT_TRUE(write_file(dir + "/INSTALL.FRM", "form file"));
        sh_here("arj a -m1 -y set.arj GAME.BIN && '" + bin_path("mkdisks") + "' set.arj images --images && '" +
           bin_path("mkdisks") + "' set.arj files --form INSTALL.FRM");
        ASSERT_EQ(read_file(dir + "/images/disk2.img").size(), 1474560u);
        // Disk names that sort differently by bytes and naturally.
        sh_here("cd images && cp disk1.img d1.img && cp disk2.img d10.img && cp disk1.img d2.img && "
           "dsktrans -itype raw -otype imd disk1.img d1.imd && dsktrans -itype raw -otype imd disk2.img d2.imd && "
           "gzip -c disk1.img >g1.img.gz && gzip -c disk2.img >g2.img.gz");
    }
};

struct ImagesCase {
    const char* container;
    const char* make;  // in dir
    std::vector<std::string> names;
    std::vector<std::string> raws;  // images/ files holding each disk's raw bytes
};

TEST_F(DiskContainer, ImagesComeInNaturalOrderWithTheRawBytes) {
    const ImagesCase cases[] = {
        {"zip.zip", "cd images && zip -q ../zip.zip d10.img d2.img d1.img", {"d1.img", "d2.img", "d10.img"},
         {"disk1.img", "disk1.img", "disk2.img"}},
        {"seven.7z", "cd images && 7zz a -bd ../seven.7z d2.imd d1.imd", {"d1.imd", "d2.imd"}, {"disk1.img", "disk2.img"}},
        {"tgz.tar.gz", "echo read me >images/README && tar czf tgz.tar.gz images/d2.imd images/d1.img images/README",
         {"images/d1.img", "images/d2.imd"}, {"disk1.img", "disk2.img"}},
        {"plain.tar", "cd images && tar cf ../plain.tar g2.img.gz g1.img.gz", {"g1.img.gz", "g2.img.gz"},
         {"disk1.img", "disk2.img"}},
    };
    for (const ImagesCase& c : cases) {
        SCOPED_TRACE(c.container);
        sh_here(c.make);
        std::string before = read_file(dir + "/" + c.container);
        ContainerContent content;
        std::string reason;
        ASSERT_EQ(read_container(c.container, &content, &reason), 0) << reason;
        EXPECT_EQ(content.kind, CONTAINER_IMAGES);
        ASSERT_EQ(content.disks.size(), c.names.size());
        for (size_t i = 0; i < c.names.size(); i++) {
            EXPECT_EQ(content.disks[i].name, c.names[i]);
            EXPECT_TRUE(text(content.disks[i].image) == read_file(dir + "/images/" + c.raws[i])) << c.names[i];
        }
        EXPECT_EQ(read_file(dir + "/" + c.container), before);
    }
}

// Reads a whole file of a memory medium through its operations.
std::string medium_read(int medium, const DosNames& names) {
    int file = -1;
    if (memory_medium_ops.open(medium, names, &file) != 0) return "(not opened)";
    int64_t size = 0;
    memory_medium_ops.size(medium, file, &size);
    std::string data(size_t(size), '\0');
    uint32_t moved = 0;
    memory_medium_ops.read(medium, file, 0, reinterpret_cast<uint8_t*>(&data[0]), uint32_t(size), &moved);
    memory_medium_ops.close(medium, file);
    return data.substr(0, moved);
}

std::vector<std::string> medium_list(int medium, const DosNames& directory) {
    std::vector<std::string> names;
    memory_medium_ops.list(medium, directory, [&](const std::string& name, bool is_dir) {
        names.push_back(name + (is_dir ? "/" : ""));
        return false;
    });
    return names;
}

TEST_F(DiskContainer, SetFilesAreOneDiskOrOneDiskPerFolder) {
    sh_here("cd files && zip -q ../flat.zip Source.002 INSTALL.FRM Source.001");
    sh_here("mkdir -p per/disk1 per/disk2 && cp files/Source.001 files/INSTALL.FRM per/disk1 && "
       "cp files/Source.002 per/disk2 && cd per && zip -qr ../folders.zip disk2 disk1");
    ContainerContent flat;
    std::string reason;
    ASSERT_EQ(read_container("flat.zip", &flat, &reason), 0) << reason;
    EXPECT_EQ(flat.kind, CONTAINER_SET_FILES);
    ASSERT_EQ(flat.disks.size(), 1u);
    memory_medium_reset();
    int medium = memory_medium_add(flat.disks[0].files);
    EXPECT_EQ(medium_list(medium, {}), (std::vector<std::string>{"INSTALL.FRM", "SOURCE.001", "SOURCE.002"}));
    EXPECT_TRUE(medium_read(medium, {"SOURCE.002"}) == read_file(dir + "/files/Source.002"));
    EXPECT_EQ(medium_read(medium, {"INSTALL.FRM"}), "form file");

    ContainerContent folders;
    ASSERT_EQ(read_container("folders.zip", &folders, &reason), 0) << reason;
    ASSERT_EQ(folders.disks.size(), 2u);
    EXPECT_EQ(folders.disks[0].name, "disk1");
    EXPECT_EQ(folders.disks[1].name, "disk2");
    int first = memory_medium_add(folders.disks[0].files);
    int second = memory_medium_add(folders.disks[1].files);
    EXPECT_EQ(medium_list(first, {}), (std::vector<std::string>{"INSTALL.FRM", "SOURCE.001"}));
    EXPECT_TRUE(medium_read(second, {"SOURCE.002"}) == read_file(dir + "/files/Source.002"));
    memory_medium_reset();
}

// Tars as tar makes them: "./" and folder entries are ordinary names, a hard link is
// the bytes of the member it links to, and symbolic links and FIFOs are passed over
// with a note naming them.
TEST_F(DiskContainer, TarEntriesOfEveryKind) {
    sh_here("rm -rf t && mkdir -p t/sub && cp images/disk1.img t/a.img && cp images/disk2.img t/sub/b.img && "
       "ln t/a.img t/c.img && ln -s a.img t/d.img && mkfifo t/e.fifo && tar czf dot.tar.gz -C t . && "
       "tar cf links.tar -C t a.img c.img d.img e.fifo sub");
    struct {
        const char* container;
        std::vector<std::string> names;
        std::vector<std::string> raws;
    } cases[] = {
        {"dot.tar.gz", {"a.img", "c.img", "sub/b.img"}, {"disk1.img", "disk1.img", "disk2.img"}},
        {"links.tar", {"a.img", "c.img", "sub/b.img"}, {"disk1.img", "disk1.img", "disk2.img"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.container);
        std::vector<ContainerMember> members;
        std::vector<std::string> notes;
        std::string reason;
        ASSERT_EQ(container_read_file(dir + "/" + c.container, &members, &reason, &notes), 0) << reason;
        std::sort(notes.begin(), notes.end());
        EXPECT_EQ(notes, (std::vector<std::string>{"d.img: a symbolic link, passed over", "e.fifo: a FIFO, passed over"}));
        ContainerContent content;
        ASSERT_EQ(container_classify(members, &content, &reason), 0) << reason;
        ASSERT_EQ(content.disks.size(), c.names.size());
        for (size_t i = 0; i < c.names.size(); i++) {
            EXPECT_EQ(content.disks[i].name, c.names[i]);
            EXPECT_TRUE(text(content.disks[i].image) == read_file(dir + "/images/" + c.raws[i])) << c.names[i];
        }
    }
}

// The images a container unpacks count against its cap as its members do: 100 gzip-packed
// 2.88 MB images are more than 256 MB once unpacked.
TEST_F(DiskContainer, UnpackedImagesHaveACapInAll) {
    sh_here("rm -rf many && mkdir many && mformat -C -i many/big.img -f 2880 :: && gzip -9 many/big.img && "
       "for i in $(seq 100); do cp many/big.img.gz many/d$i.img.gz; done && rm many/big.img.gz && "
       "cd many && zip -q -0 ../many.zip *.gz");
    ContainerContent content;
    std::string reason;
    EXPECT_EQ(read_container("many.zip", &content, &reason), CONTAINER_DAMAGED);
    EXPECT_NE(reason.find(": the disks are more than 256 MB once unpacked"), std::string::npos) << reason;
    EXPECT_TRUE(content.disks.empty());
}

// The medium is a write-protected disk with folders, names found as DOS forms.
TEST_F(DiskContainer, MemoryMediumIsAWriteProtectedDisk) {
    auto bytes = [](const std::string& s) { return std::make_shared<const std::vector<uint8_t>>(s.begin(), s.end()); };
    memory_medium_reset();
    int medium = memory_medium_add({{"Sub/Deep/data.bin", bytes("deep")},
                                    {"readme.txt", bytes("top")},
                                    {"A long name.text", bytes("no DOS form")}});
    EXPECT_EQ(medium_list(medium, {}), (std::vector<std::string>{"README.TXT", "SUB/"}));
    EXPECT_EQ(medium_read(medium, {"SUB", "DEEP", "DATA.BIN"}), "deep");
    MediumEntry entry;
    ASSERT_EQ(memory_medium_ops.look_up(medium, {"SUB", "NONE.TXT"}, &entry), 0);
    EXPECT_FALSE(entry.exists);
    EXPECT_EQ(memory_medium_ops.look_up(medium, {"NONE", "X.TXT"}, &entry), ENOTDIR);
    int file = -1;
    int64_t freed = 0;
    EXPECT_EQ(memory_medium_ops.open(medium, {"SUB"}, &file), EACCES);
    EXPECT_EQ(memory_medium_ops.create(medium, {"NEW.TXT"}, &file, &freed), dos_critical_error(CODE_WRITE_PROTECTED));
    EXPECT_EQ(memory_medium_ops.remove(medium, {"README.TXT"}, &freed), dos_critical_error(CODE_WRITE_PROTECTED));
    EXPECT_EQ(memory_medium_ops.make_directory(medium, {"SUB"}), EEXIST);
    EXPECT_EQ(memory_medium_ops.make_directory(medium, {"NEWDIR"}), dos_critical_error(CODE_WRITE_PROTECTED));
    memory_medium_reset();
}

struct BadCase {
    const char* what;
    const char* make;  // makes bad.bin in dir
    int result;
    const char* reason;  // the start of the reason
};

TEST_F(DiskContainer, BadContainersGiveTheirReasons) {
    const BadCase cases[] = {
        {"a path with ..", "python3 -c \"import zipfile; zipfile.ZipFile('bad.bin','w').writestr('../evil.img','x')\"",
         CONTAINER_DAMAGED, "../evil.img: a path outside the container"},
        {"an absolute path", "python3 -c \"import zipfile; zipfile.ZipFile('bad.bin','w').writestr('/abs/x.img','x')\"",
         CONTAINER_DAMAGED, "/abs/x.img: a path outside the container"},
        {"a member that is no image", "echo text >disk2.img && zip -q bad.bin images/disk1.img disk2.img", CONTAINER_DAMAGED,
         "disk2.img: not a disk image"},
        {"a damaged image member", "head -c 3000 images/d1.imd >cut.imd && zip -q bad.bin cut.imd", CONTAINER_DAMAGED,
         "cut.imd: ImageDisk: "},
        {"no disks at all", "echo hello >notes.txt && zip -q bad.bin notes.txt", CONTAINER_DAMAGED,
         "holds no disk images and no Source.NNN files"},
        {"two members of one name", "tar cf bad.bin images/d1.img && tar rf bad.bin images/d1.img", CONTAINER_DAMAGED,
         "images/d1.img: two members of this name"},
        {"a hard link to no member", "rm -rf h && mkdir h && cp images/d1.img h/a.img && ln h/a.img h/b.img && "
         "tar cf whole.tar -C h a.img b.img && tar cf bad.bin -C h b.img --hard-dereference && "
         "python3 -c \"import tarfile; t=tarfile.open('whole.tar'); o=tarfile.open('bad.bin','w'); "
         "o.addfile(t.getmember('b.img'))\"", CONTAINER_DAMAGED,
         "b.img: a hard link to a.img, which the container does not hold before it"},
        {"a cut 7z", "cd images && 7zz a -bd ../whole.7z d1.img d2.img && cd .. && head -c 20000 whole.7z >bad.bin",
         CONTAINER_DAMAGED, ""},
        {"a cut tar.gz", "tar czf whole.tgz images/d1.img && head -c 20000 whole.tgz >bad.bin", CONTAINER_DAMAGED, ""},
        {"no archive", "head -c 5000 /dev/urandom >bad.bin", CONTAINER_NOT_ARCHIVE, ""},
        {"a missing file", "true", CONTAINER_UNREADABLE, ""},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        sh_here(std::string("rm -f bad.bin && ") + c.make);
        ContainerContent content;
        std::string reason;
        EXPECT_EQ(read_container("bad.bin", &content, &reason), c.result) << reason;
        EXPECT_FALSE(reason.empty());
        EXPECT_EQ(reason.compare(0, std::strlen(c.reason), c.reason), 0) << reason;
    }
}

}  // namespace
