#pragma once

// The digest class tree: every digest is a THashModule, reached through
// THashRender by hash id.

namespace nuvsecurity {

class TAlgoBase {
public:
    virtual ~TAlgoBase() = default;
};

class THashModule : public TAlgoBase {
public:
    // Feeds bytes; whether earlier calls count depends on the class.
    virtual void Update(const unsigned char* data, unsigned int length) = 0;
    // Writes DigestSize() bytes to out.
    virtual void Final(unsigned char* out) = 0;
    virtual unsigned int DigestSize() const = 0;

    virtual void CalculateDigest(unsigned char* out, const unsigned char* data, int length)
    {
        Update(data, static_cast<unsigned int>(length));
        Final(out);
    }
};

} // namespace nuvsecurity
