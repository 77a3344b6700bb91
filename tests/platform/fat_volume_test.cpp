// The FAT reader on images made by the real mtools and dosfstools: every floppy size
// and a FAT16 volume, sub-folders, long names, names with the lower-case flags, a volume
// label, fragmented files, and damaged copies that must fail without hanging.
#include "platform/media/fat_volume.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>

namespace {



std::vector<std::string> split(const std::string& path) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        names.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

int lookup(const FatVolume& volume, const std::string& path, FatEntry* entry) {
    return fat_lookup(volume, split(path), entry);
}

// The whole file at path read in chunks of the given size; the result of the first
// failing call in *result.
std::string read_whole(const FatVolume& volume, const std::string& path, uint32_t chunk,
                       int* result) {
    FatEntry entry;
    *result = lookup(volume, path, &entry);
    std::string data;
    std::vector<uint8_t> buffer(chunk);
    for (uint32_t offset = 0; *result == 0;) {
        uint32_t done = 0;
        *result = fat_read(volume, entry, offset, chunk, buffer.data(), &done);
        if (*result != 0 || done == 0) break;
        data.append(reinterpret_cast<char*>(buffer.data()), done);
        offset += done;
    }
    return data;
}

std::set<std::string> listing(const FatVolume& volume, const std::string& path) {
    std::set<std::string> names;
    FatEntry directory;
    EXPECT_EQ(lookup(volume, path, &directory), 0) << path;
    EXPECT_EQ(fat_list(volume, directory, [&](const FatEntry& e) {
                  names.insert(e.name + (e.attributes & FAT_ATTR_DIRECTORY ? "/" : ""));
                  return false;
              }), 0);
    return names;
}

// "1 455 616 bytes free" from mdir, as a number.
long long mdir_bytes_free(const std::string& image) {
    std::string output;
    EXPECT_EQ(run_command_output("mdir -i " + shell_quoted(image) + " ::", &output), 0) << output;
    size_t end = output.find(" bytes free");
    size_t start = output.rfind('\n', end) + 1;
    std::string digits;
    for (size_t i = start; i < end; i++)
        if (output[i] >= '0' && output[i] <= '9') digits += output[i];
    return std::stoll(digits);
}

struct Format {
    const char* what;
    std::string make;   // command making an empty labelled volume in $IMG
    int fat_bits;
    size_t big_size;    // a file that fills a good part of the volume
};

TEST(FatVolume, ReadsEveryFloppySizeAndFat16) {
    const Format formats[] = {
        {"160 KB", "mformat -C -i \"$IMG\" -f 160 -v GAME ::", 12, 90000},
        {"720 KB", "mformat -C -i \"$IMG\" -f 720 -v GAME ::", 12, 500000},
        {"1.44 MB", "mformat -C -i \"$IMG\" -f 1440 -v GAME ::", 12, 1200000},
        {"2.88 MB", "mformat -C -i \"$IMG\" -f 2880 -v GAME ::", 12, 2500000},
        {"FAT16 24 MB", "mkfs.fat -F 16 -n GAME -C \"$IMG\" 24576 >/dev/null", 16, 9000000},
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.what);
        std::string dir = make_temp_dir("fat_formats");
        std::string image = dir + "/disk.img";
        std::string small = noise(1000, 1), big = noise(f.big_size, 2);
        ASSERT_TRUE(write_file(dir + "/lower.txt", small));
        ASSERT_TRUE(write_file(dir + "/A long name.text", "long"));
        ASSERT_TRUE(write_file(dir + "/DATA.BIN", big));
        sh("IMG=" + shell_quoted(image) + "; " + f.make);
        sh("cd " + shell_quoted(dir) + " && mcopy -i disk.img lower.txt 'A long name.text' :: && "
           "mmd -i disk.img ::Sub ::Sub/Deep && mcopy -i disk.img DATA.BIN ::Sub/Deep/");
        std::string before = read_file(image);

        FatVolume volume;
        ASSERT_EQ(fat_open(&volume, image.c_str()), 0);
        EXPECT_EQ(volume.geometry.fat_bits, f.fat_bits);
        EXPECT_EQ(fat_volume_label(volume), "GAME");
        // Neither the label nor the long name's own entries are files.
        EXPECT_EQ(listing(volume, ""),
                  (std::set<std::string>{"LOWER.TXT", "ALONGN~1.TEX", "SUB/"}));
        EXPECT_EQ(listing(volume, "sub"), (std::set<std::string>{"DEEP/"}));

        FatEntry entry;
        const char* found[] = {"LOWER.TXT", "lower.txt", "alongn~1.tex", "SUB", "sub/deep",
                               "Sub/Deep/data.bin"};
        for (const char* path : found) EXPECT_EQ(lookup(volume, path, &entry), 0) << path;
        struct Missing { const char* path; int result; };
        const Missing missing[] = {
            {"A long name.text", FAT_NOT_FOUND}, {"GAME", FAT_NOT_FOUND},
            {"SUB/NONE", FAT_NOT_FOUND}, {"NONE/DATA.BIN", FAT_PATH_NOT_FOUND},
            {"LOWER.TXT/X", FAT_PATH_NOT_FOUND},
        };
        for (const Missing& m : missing) EXPECT_EQ(lookup(volume, m.path, &entry), m.result) << m.path;

        int result;
        EXPECT_TRUE(read_whole(volume, "lower.txt", 4096, &result) == small);
        EXPECT_EQ(result, 0);
        for (uint32_t chunk : {32768u, 1000u, 65536u * 3}) {
            EXPECT_TRUE(read_whole(volume, "SUB/DEEP/DATA.BIN", chunk, &result) == big) << chunk;
            EXPECT_EQ(result, 0);
        }
        uint32_t cluster = volume.geometry.bytes_per_sector * volume.geometry.sectors_per_cluster;
        EXPECT_EQ((long long)fat_free_clusters(volume) * cluster, mdir_bytes_free(image));
        fat_close(&volume);
        EXPECT_TRUE(read_file(image) == before) << "the image was changed";
    }
}

// mtools' own account of where a file lies: "::/D.BIN <5-9> <12-46>", its runs of clusters.
std::vector<int> clusters_of(const std::string& image, const std::string& name) {
    std::string output;
    EXPECT_EQ(run_command_output("mshowfat -i " + shell_quoted(image) + " ::" + name, &output), 0);
    std::vector<int> clusters;
    for (size_t at = output.find('<'); at != std::string::npos; at = output.find('<', at + 1)) {
        int first = 0, last = 0;
        if (std::sscanf(output.c_str() + at, "<%d-%d>", &first, &last) != 2) last = first =
            std::atoi(output.c_str() + at + 1);
        for (int c = first; c <= last; c++) clusters.push_back(c);
    }
    return clusters;
}

TEST(FatVolume, FollowsFragmentedChains) {
    std::string dir = make_temp_dir("fat_fragments");
    std::string image = dir + "/disk.img";
    std::string a = noise(3000, 3), c = noise(2000, 5), grown = noise(40000, 6);
    ASSERT_TRUE(write_file(dir + "/A.BIN", a));
    ASSERT_TRUE(write_file(dir + "/B.BIN", noise(5000, 4)));
    ASSERT_TRUE(write_file(dir + "/C.BIN", c));
    ASSERT_TRUE(write_file(dir + "/D.BIN", grown));
    // D fills the hole B leaves, then goes on after C.
    sh("cd " + shell_quoted(dir) + " && mformat -C -i disk.img -f 720 :: && "
       "mcopy -i disk.img A.BIN B.BIN C.BIN :: && mdel -i disk.img ::B.BIN && "
       "mcopy -i disk.img D.BIN ::");
    std::vector<int> chain = clusters_of(image, "D.BIN");
    ASSERT_GE(chain.size(), 2u);
    bool fragmented = false;
    for (size_t i = 1; i < chain.size(); i++) fragmented |= chain[i] != chain[i - 1] + 1;
    ASSERT_TRUE(fragmented) << "mcopy did not fragment D.BIN";

    FatVolume volume;
    ASSERT_EQ(fat_open(&volume, image.c_str()), 0);
    FatEntry entry;
    EXPECT_EQ(lookup(volume, "B.BIN", &entry), FAT_NOT_FOUND);   // deleted
    ASSERT_EQ(lookup(volume, "D.BIN", &entry), 0);
    EXPECT_EQ(int(entry.first_cluster), chain[0]);
    // Ranges that start and end inside clusters and cross the gap in the chain.
    struct Range { uint32_t offset, count; };
    const Range ranges[] = {{0, 40000}, {1, 1}, {1023, 2}, {5000, 9000}, {39999, 100},
                            {40000, 10}, {12345, 27655}};
    for (const Range& r : ranges) {
        std::vector<uint8_t> buffer(r.count);
        uint32_t done = 99;
        EXPECT_EQ(fat_read(volume, entry, r.offset, r.count, buffer.data(), &done), 0);
        std::string expected = grown.substr(std::min<size_t>(r.offset, grown.size()), r.count);
        EXPECT_EQ(done, expected.size()) << r.offset;
        EXPECT_TRUE(std::string(buffer.begin(), buffer.begin() + done) == expected) << r.offset;
    }
    int result;
    EXPECT_TRUE(read_whole(volume, "C.BIN", 512, &result) == c);
    EXPECT_TRUE(read_whole(volume, "A.BIN", 700, &result) == a);
    fat_close(&volume);
}

// A damaged copy of a 1.44 MB image: its bytes, and the places the changes aim at.
struct Damage {
    const char* what;
    std::function<void(std::string* image, const FatVolume& sound)> change;
    int open, read_big, list_sub;   // expected results (read and list only when opened)
};

uint32_t entry_offset(const std::string& image, const FatVolume& v, const std::string& raw_name,
                      uint32_t directory_cluster = 0) {
    const FatGeometry& g = v.geometry;
    uint32_t start = directory_cluster == 0
                         ? g.root_start * g.bytes_per_sector
                         : (g.data_start + (directory_cluster - 2) * g.sectors_per_cluster) *
                               g.bytes_per_sector;
    for (uint32_t at = start; at < start + 16 * 32 * 14; at += 32)
        if (image.compare(at, 11, raw_name) == 0) return at;
    ADD_FAILURE() << raw_name << " not in the directory";
    return 0;
}

uint32_t first_cluster(const std::string& image, const FatVolume& v, const std::string& raw) {
    uint32_t at = entry_offset(image, v, raw);
    return uint8_t(image[at + 26]) | uint8_t(image[at + 27]) << 8;
}

// Sets a FAT12 entry in every FAT copy.
void set_fat12(std::string* image, const FatVolume& v, uint32_t cluster, uint32_t value) {
    const FatGeometry& g = v.geometry;
    for (uint32_t copy = 0; copy < g.fat_count; copy++) {
        size_t at = (g.reserved_sectors + copy * g.sectors_per_fat) * g.bytes_per_sector +
                    cluster + cluster / 2;
        uint32_t pair = uint8_t((*image)[at]) | uint8_t((*image)[at + 1]) << 8;
        pair = cluster & 1 ? (pair & 0x000F) | (value << 4) : (pair & 0xF000) | value;
        (*image)[at] = char(pair & 0xFF);
        (*image)[at + 1] = char(pair >> 8);
    }
}

void set16(std::string* image, size_t at, uint32_t value) {
    (*image)[at] = char(value & 0xFF);
    (*image)[at + 1] = char(value >> 8);
}

TEST(FatVolume, DamagedImagesFailWithTheirCriticalError) {
    std::string dir = make_temp_dir("fat_damage");
    std::string image = dir + "/disk.img";
    std::string big = noise(600000, 7);
    ASSERT_TRUE(write_file(dir + "/BIG.BIN", big));
    ASSERT_TRUE(write_file(dir + "/X.TXT", "x"));
    // SUB holds ".", "..", X.TXT and 29 more: two clusters, full, with no end mark.
    sh("cd " + shell_quoted(dir) + " && mformat -C -i disk.img -f 1440 :: && mmd -i disk.img ::SUB && "
       "mcopy -i disk.img X.TXT ::SUB/ && for n in $(seq 10 38); do "
       "mcopy -i disk.img X.TXT ::SUB/F$n.TXT; done && mcopy -i disk.img BIG.BIN ::");
    const std::string sound_bytes = read_file(image);
    FatVolume sound;
    ASSERT_EQ(fat_open(&sound, image.c_str()), 0);
    const uint32_t sector = 512;
    auto big_first = [&](const std::string& i) { return first_cluster(i, sound, "BIG     BIN"); };
    const std::vector<int> sub_chain = clusters_of(image, "SUB");
    ASSERT_EQ(sub_chain.size(), 2u);
    auto boot_byte = [](size_t at, uint8_t value) {
        return [=](std::string* i, const FatVolume&) { (*i)[at] = char(value); };
    };
    const Damage cases[] = {
        {"sound", [](std::string*, const FatVolume&) {}, 0, 0, 0},
        {"shorter than a boot sector", [](std::string* i, const FatVolume&) { i->resize(300); },
         FAT_SECTOR_NOT_FOUND, 0, 0},
        {"cut inside the FAT", [](std::string* i, const FatVolume&) { i->resize(3 * 512); },
         FAT_SECTOR_NOT_FOUND, 0, 0},
        {"cut inside BIG's data",
         [&](std::string* i, const FatVolume& v) {
             i->resize((v.geometry.data_start + big_first(*i) - 2 + 300) * sector);
         },
         0, FAT_SECTOR_NOT_FOUND, 0},
        {"a partial last sector",
         [](std::string* i, const FatVolume&) { i->resize(i->size() - 100); }, 0, 0, 0},
        {"bytes past the volume's end",
         [](std::string* i, const FatVolume&) { i->append(1000, 'z'); }, 0, 0, 0},
        {"a chain that loops",
         [&](std::string* i, const FatVolume& v) {
             set_fat12(i, v, big_first(*i) + 10, big_first(*i) + 3);
         },
         0, FAT_SECTOR_NOT_FOUND, 0},
        {"a chain that ends early",
         [&](std::string* i, const FatVolume& v) { set_fat12(i, v, big_first(*i) + 5, 0xFFF); },
         0, FAT_SECTOR_NOT_FOUND, 0},
        {"a link to a free cluster",
         [&](std::string* i, const FatVolume& v) { set_fat12(i, v, big_first(*i) + 5, 0); },
         0, FAT_SECTOR_NOT_FOUND, 0},
        {"a link past the last cluster",
         [&](std::string* i, const FatVolume& v) { set_fat12(i, v, big_first(*i) + 5, 0xFF0); },
         0, FAT_SECTOR_NOT_FOUND, 0},
        {"a first cluster past the end",
         [&](std::string* i, const FatVolume& v) {
             set16(i, entry_offset(*i, v, "BIG     BIN") + 26, 4000);
         },
         0, FAT_SECTOR_NOT_FOUND, 0},
        {"a directory whose chain loops",
         [&](std::string* i, const FatVolume& v) {
             set_fat12(i, v, sub_chain[1], sub_chain[0]);
         },
         0, 0, FAT_SECTOR_NOT_FOUND},
        {"bytes per sector 0", boot_byte(12, 0), FAT_UNKNOWN_MEDIA, 0, 0},
        {"bytes per sector 768", boot_byte(12, 3), FAT_UNKNOWN_MEDIA, 0, 0},
        {"3 sectors per cluster", boot_byte(13, 3), FAT_UNKNOWN_MEDIA, 0, 0},
        {"no reserved sector",
         [](std::string* i, const FatVolume&) { set16(i, 14, 0); }, FAT_UNKNOWN_MEDIA, 0, 0},
        {"no FAT", boot_byte(16, 0), FAT_UNKNOWN_MEDIA, 0, 0},
        {"no root entries",
         [](std::string* i, const FatVolume&) { set16(i, 17, 0); }, FAT_UNKNOWN_MEDIA, 0, 0},
        {"fewer sectors than the FATs take",
         [](std::string* i, const FatVolume&) { set16(i, 19, 20); }, FAT_UNKNOWN_MEDIA, 0, 0},
        {"no sectors per FAT",
         [](std::string* i, const FatVolume&) { set16(i, 22, 0); }, FAT_UNKNOWN_MEDIA, 0, 0},
        {"a FAT too small for the clusters",
         [](std::string* i, const FatVolume&) { set16(i, 22, 2); }, FAT_UNKNOWN_MEDIA, 0, 0},
        {"a media byte of no disk", boot_byte(21, 0x12), FAT_UNKNOWN_MEDIA, 0, 0},
        {"a blank boot sector",
         [](std::string* i, const FatVolume&) { std::fill(i->begin(), i->begin() + 512, '\0'); },
         FAT_UNKNOWN_MEDIA, 0, 0},
    };
    // Each image is read from its file and from the same bytes in memory.
    for (const Damage& d : cases) for (bool in_memory : {false, true}) {
        SCOPED_TRACE(std::string(d.what) + (in_memory ? " (in memory)" : ""));
        std::string bytes = sound_bytes;
        d.change(&bytes, sound);
        std::string copy = dir + "/damaged.img";
        ASSERT_TRUE(write_file(copy, bytes));
        FatVolume volume;
        if (in_memory) {
            auto held = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
            ASSERT_EQ(fat_open_bytes(&volume, "damaged.img", held), d.open);
        } else {
            ASSERT_EQ(fat_open(&volume, copy.c_str()), d.open);
        }
        if (d.open != 0) continue;
        int result;
        std::string data = read_whole(volume, "BIG.BIN", 32768, &result);
        EXPECT_EQ(result, d.read_big);
        if (result == 0) {
            EXPECT_TRUE(data == big);
        }
        FatEntry sub;
        ASSERT_EQ(lookup(volume, "SUB", &sub), 0);
        EXPECT_EQ(fat_list(volume, sub, [](const FatEntry&) { return false; }), d.list_sub);
        // A name that is not there is looked for through the whole directory.
        FatEntry x;
        EXPECT_EQ(lookup(volume, "SUB/X.TXT", &x), 0);
        EXPECT_EQ(lookup(volume, "SUB/NONE", &x), d.list_sub == 0 ? FAT_NOT_FOUND : d.list_sub);
        fat_close(&volume);
    }
    fat_close(&sound);
}

// A directory entry that claims more bytes than its clusters hold is a damaged file:
// the listing still names it, looking it up gives "sector not found".
TEST(FatVolume, ASizeMoreThanTheChainHoldsIsDamage) {
    std::string dir = make_temp_dir("fat_size");
    ASSERT_TRUE(write_file(dir + "/F.BIN", noise(3000, 9)));   // 6 clusters of 512 bytes
    ASSERT_TRUE(write_file(dir + "/G.BIN", noise(2000, 10)));
    sh("cd " + shell_quoted(dir) + " && mformat -C -i disk.img -f 1440 :: && "
       "mcopy -i disk.img F.BIN G.BIN ::");
    const std::string sound = read_file(dir + "/disk.img");
    FatVolume volume;
    ASSERT_EQ(fat_open(&volume, (dir + "/disk.img").c_str()), 0);
    const uint32_t entry = entry_offset(sound, volume, "F       BIN");
    fat_close(&volume);
    struct Case { const char* what; uint32_t size; int first_cluster; int lookup; };
    const Case cases[] = {
        {"its own size", 3000, -1, 0},
        {"the bytes of its clusters", 3072, -1, 0},
        {"a byte more than its clusters hold", 3073, -1, FAT_SECTOR_NOT_FOUND},
        {"more than the volume holds", 0xFFFFFFFF, -1, FAT_SECTOR_NOT_FOUND},
        {"bytes without a cluster", 3000, 0, FAT_SECTOR_NOT_FOUND},
    };
    // Each image is read from its file and from the same bytes in memory.
    for (const Case& c : cases) for (bool in_memory : {false, true}) {
        SCOPED_TRACE(std::string(c.what) + (in_memory ? " (in memory)" : ""));
        std::string bytes = sound;
        for (int i = 0; i < 4; i++) bytes[entry + 28 + i] = char(c.size >> (8 * i));
        if (c.first_cluster >= 0) set16(&bytes, entry + 26, uint32_t(c.first_cluster));
        std::string copy = dir + "/patched.img";
        ASSERT_TRUE(write_file(copy, bytes));
        if (in_memory) {
            auto held = std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end());
            ASSERT_EQ(fat_open_bytes(&volume, "patched.img", held), 0);
        } else {
            ASSERT_EQ(fat_open(&volume, copy.c_str()), 0);
        }
        FatEntry found;
        EXPECT_EQ(lookup(volume, "F.BIN", &found), c.lookup);
        bool listed = false;
        FatEntry root;
        ASSERT_EQ(lookup(volume, "", &root), 0);
        EXPECT_EQ(fat_list(volume, root, [&](const FatEntry& e) {
                      if (e.name != "F.BIN") return false;
                      listed = true;
                      EXPECT_EQ(e.size, c.size);
                      EXPECT_EQ(fat_file_damaged(volume, e), c.lookup != 0);
                      return true;
                  }), 0);
        EXPECT_TRUE(listed);
        EXPECT_EQ(lookup(volume, "G.BIN", &found), 0);
        fat_close(&volume);
    }
}

TEST(FatVolume, RereadSeesAChangedDiskAndMissingMediaAreNotReady) {
    std::string dir = make_temp_dir("fat_reread");
    std::string image = dir + "/disk.img";
    ASSERT_TRUE(write_file(dir + "/NEW.TXT", "new"));
    sh("cd " + shell_quoted(dir) + " && mformat -C -i disk.img -f 1440 ::");
    FatVolume volume;
    ASSERT_EQ(fat_open(&volume, image.c_str()), 0);
    uint32_t free_before = fat_free_clusters(volume);
    FatEntry entry;
    EXPECT_EQ(lookup(volume, "NEW.TXT", &entry), FAT_NOT_FOUND);
    sh("cd " + shell_quoted(dir) + " && mcopy -i disk.img NEW.TXT ::");
    ASSERT_EQ(fat_reread(&volume), 0);
    EXPECT_EQ(lookup(volume, "NEW.TXT", &entry), 0);
    EXPECT_EQ(fat_free_clusters(volume), free_before - 1);
    fat_close(&volume);

    for (const std::string& path : {dir + "/none.img", dir}) {
        EXPECT_EQ(fat_open(&volume, path.c_str()), FAT_NOT_READY) << path;
        EXPECT_EQ(lookup(volume, "NEW.TXT", &entry), FAT_NOT_READY) << path;
    }
}


// A floppy drive shows as a block device; a read-only loop device over an image stands
// in for it where the machine has them (root and /dev/loop*), else the test is skipped.
TEST(FatVolume, ReadsABlockDevice) {
    std::string dir = make_temp_dir("fat_device");
    std::string data = noise(300000, 8);
    ASSERT_TRUE(write_file(dir + "/GAME.BIN", data));
    sh("cd " + shell_quoted(dir) + " && mformat -C -i disk.img -f 1440 -v FLOPPY :: && "
       "mcopy -i disk.img GAME.BIN ::");
    std::string device;
    if (run_command_output("losetup -f --show -r " + shell_quoted(dir + "/disk.img") + " 2>/dev/null",
                           &device) != 0 || device.empty())
        GTEST_SKIP() << "no loop device here";
    device.erase(device.find_last_not_of("\n") + 1);
    FatVolume volume;
    EXPECT_EQ(fat_open(&volume, device.c_str()), 0) << device;
    EXPECT_EQ(fat_volume_label(volume), "FLOPPY");
    int result;
    EXPECT_TRUE(read_whole(volume, "game.bin", 32768, &result) == data);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(fat_reread(&volume), 0);
    EXPECT_TRUE(read_whole(volume, "GAME.BIN", 65536, &result) == data);
    fat_close(&volume);
    run_command("losetup -d " + shell_quoted(device));
}

}  // namespace
