/*
 * Paints the pictures of each category into a grid four columns wide and saves one PNG per
 * category. Each picture takes two cells, one above the other, read from the image files under the
 * root. Errors are collected rather than ending the run, so an unreadable image leaves its cell
 * white and the remaining cells and sheets are still made.
 */
#include "content/builder/lessons/ContactSheet.h"

#include <filesystem>

#include <cairo.h>

#include "content/builder/common/Output.h"
#include "content/builder/lessons/LessonBuilder.h"
#include "lesson-format/LessonPaths.h"

namespace content {

std::vector<std::string> writeContactSheets(const std::string& root, const std::vector<Category>& categories,
                                            const std::string& outDir) {
    std::vector<std::string> errors;
    constexpr int kCell = 304, kRowH = 240, kCols = 4;
    for (const Category& c : categories) {
        // Rounds up, so a partly filled last row gets its space: 5 pictures give (5 + 3) / 4 = 2
        // rows, and a sheet 2 * 2 * 240 = 960 pixels high.
        const int rows = static_cast<int>((c.pictures.size() + kCols - 1) / kCols);
        cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kCols * kCell, rows * 2 * kRowH);
        cairo_t* cr = cairo_create(sheet);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (std::size_t i = 0; i < c.pictures.size(); ++i) {
            const int col = static_cast<int>(i) % kCols, row = static_cast<int>(i) / kCols;
            const std::string files[2] = {lessonformat::finalPicture(c.folder, c.pictures[i].name),
                                          lessonformat::lineDrawing(c.folder, c.pictures[i].name)};
            for (int k = 0; k < 2; ++k) {
                const std::string path = root + "/" + files[k];
                cairo_surface_t* img = cairo_image_surface_create_from_png(path.c_str());
                // cairo returns an error surface rather than null when loading fails, so the
                // destroy below suits both branches.
                if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
                    errors.push_back(path + ": cannot be read");
                } else {
                    cairo_save(cr);
                    // Picture index 5 with k = 1 has col 1 and row 1, so its cell starts at (306,
                    // 722).
                    cairo_translate(cr, col * kCell + 2, (row * 2 + k) * kRowH + 2);
                    cairo_rectangle(cr, 0, 0, kCell - 4, kRowH - 4);
                    cairo_set_source_rgb(cr, k ? 0.97 : 0.93, 0.95, 0.97);
                    cairo_fill(cr);
                    cairo_scale(cr, 0.49, 0.49);
                    // The offset is in image pixels after the scaling, so 4 and 8 come to about 2
                    // and 4 on the sheet.
                    cairo_set_source_surface(cr, img, 4, 8);
                    cairo_paint(cr);
                    cairo_restore(cr);
                }
                cairo_surface_destroy(img);
            }
        }
        cairo_destroy(cr);
        std::error_code ec;
        std::filesystem::create_directories(outDir, ec);
        std::string e = writePng(outDir, c.folder + ".png", sheet);
        if (!e.empty()) errors.push_back(e);
        cairo_surface_destroy(sheet);
    }
    return errors;
}

}  // namespace content
