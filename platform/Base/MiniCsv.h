#pragma once

// File streams with CSV settings: the separator with the text that stands
// for it inside a cell, and the quote character with its escape text. The
// streams only carry the settings and the file; Base::CSVConvert reads and
// writes the records through them.

#include <fstream>
#include <string>

namespace mini {
namespace csv {

class ofstream final {
public:
    ofstream() = default;
    explicit ofstream(const std::string& path) { open(path); }
    ofstream(const ofstream&) = delete;
    ofstream& operator=(const ofstream&) = delete;

    // Truncates an existing file. Text mode; the platform writes "\n" as is.
    void open(const std::string& path)
    {
        m_file.open(path, std::ios::out | std::ios::trunc);
    }
    bool is_open() const { return m_file.is_open(); }
    void close()
    {
        if (m_file.is_open())
            m_file.close();
    }
    void flush() { m_file.flush(); }
    bool good() const { return m_file.good(); }

    void set_delimiter(char delimiter, const std::string& escape)
    {
        m_delimiter = delimiter;
        m_delimiterEscape = escape;
    }
    char get_delimiter() const { return m_delimiter; }
    const std::string& get_delimiter_escape() const { return m_delimiterEscape; }

    // Whether every text cell is put in quotes, and with which character and
    // escape text for a quote inside it.
    void enable_surround_quote_on_str(bool enable, char quote, const std::string& escape)
    {
        m_surroundQuote = enable;
        m_quote = quote;
        m_quoteEscape = escape;
    }
    bool surround_quote_on_str() const { return m_surroundQuote; }
    char get_quote() const { return m_quote; }
    const std::string& get_quote_escape() const { return m_quoteEscape; }

    std::ofstream& stream() { return m_file; }

private:
    std::ofstream m_file;
    char m_delimiter = ',';
    std::string m_delimiterEscape = "##";
    bool m_surroundQuote = false;
    char m_quote = '"';
    std::string m_quoteEscape = "&quot;";
};

class ifstream final {
public:
    ifstream() = default;
    explicit ifstream(const std::string& path) { open(path); }
    ifstream(const ifstream&) = delete;
    ifstream& operator=(const ifstream&) = delete;

    // Text mode; notes whether the file starts with the UTF-8 byte-order
    // mark and goes back to its start.
    void open(const std::string& path)
    {
        m_file.open(path, std::ios::in);
        m_hasBom = false;
        if (!m_file.is_open())
            return;
        char head[3] = {};
        m_file.read(head, 3);
        m_hasBom = m_file.gcount() == 3 && static_cast<unsigned char>(head[0]) == 0xEF &&
                   static_cast<unsigned char>(head[1]) == 0xBB && static_cast<unsigned char>(head[2]) == 0xBF;
        m_file.clear();
        m_file.seekg(0);
    }
    bool is_open() const { return m_file.is_open(); }
    void close()
    {
        if (m_file.is_open())
            m_file.close();
    }
    bool has_bom() const { return m_hasBom; }

    void set_delimiter(char delimiter, const std::string& escape)
    {
        m_delimiter = delimiter;
        m_delimiterEscape = escape;
    }
    char get_delimiter() const { return m_delimiter; }
    const std::string& get_delimiter_escape() const { return m_delimiterEscape; }

    // Whether the quotes around a cell are taken off when it is read.
    void enable_trim_quote_on_str(bool enable, char quote, const std::string& escape)
    {
        m_trimQuote = enable;
        m_quote = quote;
        m_quoteEscape = escape;
    }
    bool trim_quote_on_str() const { return m_trimQuote; }
    char get_quote() const { return m_quote; }
    const std::string& get_quote_escape() const { return m_quoteEscape; }

    std::ifstream& stream() { return m_file; }

private:
    std::ifstream m_file;
    bool m_hasBom = false;
    char m_delimiter = ',';
    std::string m_delimiterEscape = "##";
    bool m_trimQuote = false;
    char m_quote = '"';
    std::string m_quoteEscape = "&quot;";
};

} // namespace csv
} // namespace mini
