// Whole installations from floppy images with the real programs, headless: the disks
// changed by hand with the key script's swap when automatic change is off, the current
// folder's images as drive A:, 720 KB images made by mkdisks, an image drive as the
// install target, which is write-protected, and an ImageDisk image with a data-error
// sector. The images are never changed.
#include "install/install_e2e.h"
#include "install/install_texts.h"
#include "support/imagedisk_marks.h"

using namespace install_e2e;

namespace {

class ImageInstall : public ::testing::TestWithParam<std::string> {};

std::vector<std::string> files_of(const std::vector<std::string>& images) {
    std::vector<std::string> bytes;
    for (const std::string& image : images) bytes.push_back(read_file(image));
    return bytes;
}

std::vector<std::string> demo_images() {
    std::vector<std::string> images;
    for (int disk = 1; disk <= 3; ++disk) images.push_back(demo_set() + "/A/disk" + std::to_string(disk) + ".img");
    return images;
}

// Without automatic change, the installer finds disk 1 still in after its prompt for
// disk 2 and asks again until the disk is changed; then it goes on.
TEST_P(ImageInstall, WithoutAutomaticChangeTheDiskIsChangedByHand) {
    std::string target = make_temp_dir("images_swap_c");
    std::vector<std::string> before = files_of(demo_images());
    std::vector<std::string> options = demo_images_in_a();
    options.insert(options.end(), {"--drive", "C=" + target, "--start-drive", "A", "--no-auto-swap"});
    InstallRun run = run_installer(bin_path("install_" + GetParam()),
                                   "F1 Enter shot=wrong swap Enter swap Enter shot=done Enter", options);
    ASSERT_EQ(run.status, 0) << run.output;
    expect_installed(demo_set() + "/files", target + "/VEXO");
    EXPECT_TRUE(panel_shows(run.shot("wrong"), format_prompt(TEXT_WRONG_DISK, 2).c_str()));
    EXPECT_TRUE(panel_shows(run.shot("done"), text_install_done));
    EXPECT_NE(run.output.find("disk change: A: disk3.img (3 of 3) put in\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("it holds"), std::string::npos) << run.output;
    EXPECT_TRUE(files_of(demo_images()) == before) << "an image was changed";
}

// Without --drive A=, a current folder of images and no Source.001 is a drive holding
// those images, in natural order; with a Source.001 it is the folder itself.
TEST_P(ImageInstall, TheCurrentFoldersImagesAreDriveA) {
    std::string folder = make_temp_dir("images_default_a");
    const char* names[] = {"Disk1.IMG", "disk2.ima", "disk10.vfd"};
    for (int disk = 0; disk < 3; ++disk) fs::copy_file(demo_images()[size_t(disk)], folder + "/" + names[disk]);
    std::string target = make_temp_dir("images_default_c");
    std::string keys = make_temp_dir("images_default_keys") + "/keys";
    std::string line = "cd '" + folder + "' && '" + bin_path("install_" + GetParam()) + "' --headless --keys '" +
                       keys + "' --drive 'C=" + target + "'";
    ASSERT_TRUE(write_file(keys, "F1 Enter Enter Enter"));
    std::string output;
    ASSERT_EQ(run_command_output(line, &output), 0) << output;
    EXPECT_NE(output.find("drives: A: = " + folder + "/Disk1.IMG + " + folder + "/disk2.ima + " + folder +
                          "/disk10.vfd, C: = " + target),
              std::string::npos)
        << output;
    expect_installed(demo_set() + "/files", target + "/VEXO");

    ASSERT_TRUE(write_file(folder + "/source.001", read_file(demo_set() + "/disks/SOURCE.001")));
    fs::copy_file(source_path("demo/INSTALL.FRM"), folder + "/INSTALL.FRM");
    ASSERT_TRUE(write_file(keys, "F3"));
    ASSERT_EQ(run_command_output(line, &output), 0) << output;
    EXPECT_NE(output.find("drives: A: = " + folder + ", C: = "), std::string::npos) << output;
}

// A set on 720 KB images made by mkdisks, the form file on disk 1, installed by a program
// whose config block holds the set's sizes.
TEST_P(ImageInstall, SetOn720KImages) {
    std::string dir = make_temp_dir("images_720");
    fs::create_directories(dir + "/files");
    fs::create_directories(dir + "/A");
    const SetFile files[] = {{"BIG.BIN", noise_data(900000, 7), 0}, {"TEXT.TXT", text_data(400000, 8), 4}};
    for (const SetFile& f : files) {
        ASSERT_TRUE(write_file(dir + "/files/" + f.name, f.data));
        ASSERT_EQ(run_command("cd '" + dir + "/files' && arj a -m" + std::to_string(f.method) + " -y ../set.arj " +
                              f.name + " >/dev/null"),
                  0);
    }
    std::string output;
    ASSERT_EQ(run_command_output("'" + bin_path("mkdisks") + "' '" + dir + "/set.arj' '" + dir +
                                     "/A' --images --format 720 --form '" + source_path("demo/INSTALL.FRM") + "'",
                                 &output),
              0)
        << output;
    long long archive_size = 0, unpacked_size = 0;
    int count = 0;
    std::istringstream lines(output);
    std::string key;
    long long value;
    while (lines >> key >> value) {
        if (key == "archive_size") archive_size = value;
        if (key == "unpacked_size") unpacked_size = value;
        if (key == "disks") count = int(value);
    }
    ASSERT_GE(count, 2);
    std::vector<std::string> images, options;
    for (int disk = 1; disk <= count; ++disk) {
        images.push_back(dir + "/A/disk" + std::to_string(disk) + ".img");
        EXPECT_EQ(fs::file_size(images.back()), 737280u);
        options.insert(options.end(), {"--drive", "A=" + images.back()});
    }
    std::vector<std::string> before = files_of(images);
    std::string target = make_temp_dir("images_720_c");
    options.insert(options.end(), {"--drive", "C=" + target, "--start-drive", "A"});
    std::string keys = "F1";
    for (int disk = 2; disk <= count; ++disk) keys += " Enter";
    InstallRun run = run_installer(patched_program(GetParam(), archive_size, unpacked_size), keys + " Enter", options);
    ASSERT_EQ(run.status, 0) << run.output;
    expect_installed(dir + "/files", target + "/VEXO");
    EXPECT_TRUE(files_of(images) == before) << "an image was changed";
}

// An image as drive C: has room enough, but making the install directory on it meets
// the write-protected disk: the critical-error prompt, and abort ends the installation.
TEST_P(ImageInstall, AnImageAsTheTargetIsWriteProtected) {
    std::string dir = make_temp_dir("images_target");
    std::string image = dir + "/hard.img";
    std::string output;
    ASSERT_EQ(run_command_output("mkfs.fat -F 16 -C '" + image + "' 16384", &output), 0) << output;
    std::string before = read_file(image);
    std::vector<std::string> options = demo_images_in_a();
    options.insert(options.end(), {"--drive", "C=" + image, "--start-drive", "A"});
    InstallRun run = run_installer(bin_path("install_" + GetParam()), "F1 shot=protected a shot=failed Enter", options);
    ASSERT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(panel_shows(run.shot("protected"), critical_error_texts[0].big5));
    EXPECT_TRUE(panel_shows(run.shot("failed"), text_install_failed));
    EXPECT_TRUE(read_file(image) == before) << "the image was changed";
}

// Disk 1 as an ImageDisk image whose sector holding the start of Source.001 was read
// with a data error: the drive is mapped, and reading the file raises the critical error
// "data error (CRC)"; abort ends the installation.
TEST_P(ImageInstall, ADataErrorSectorIsACriticalErrorWhenRead) {
    std::string dir = make_temp_dir("images_crc");
    std::string output;
    ASSERT_EQ(run_command_output("dsktrans -itype raw -otype imd '" + demo_set() + "/A/disk1.img' '" + dir +
                                     "/disk1.imd'",
                                 &output),
              0)
        << output;
    // The first sector of SOURCE.001: its first cluster from its entry in the root
    // directory (sectors 19-32 of a 1.44 MB disk, whose data area starts at sector 33
    // with cluster 2, a sector each; 18 sectors a track).
    std::string raw = read_file(demo_set() + "/A/disk1.img");
    size_t entry = raw.find("SOURCE  001", 19 * 512);
    ASSERT_LT(entry, 33u * 512);
    unsigned sector = 33 + uint8_t(raw[entry + 26]) + 256u * uint8_t(raw[entry + 27]) - 2;
    std::string imd = read_file(dir + "/disk1.imd");
    ASSERT_TRUE(imagedisk_mark_data_error(&imd, sector / 18, sector % 18 + 1));
    ASSERT_TRUE(write_file(dir + "/disk1.imd", imd));
    std::string target = make_temp_dir("images_crc_c");
    std::vector<std::string> options = {"--drive", "A=" + dir + "/disk1.imd", "--drive", "C=" + target};
    InstallRun run = run_installer(bin_path("install_" + GetParam()), "F1 shot=crc a shot=failed Enter", options);
    ASSERT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(panel_shows(run.shot("crc"), critical_error_texts[4].big5));
    EXPECT_TRUE(panel_shows(run.shot("failed"), text_install_failed));
}

INSTANTIATE_TEST_SUITE_P(Builds, ImageInstall, ::testing::Values("vga", "ega"));

}  // namespace
