#pragma once
// One opened component instance. The opening constructors open the first component that
// matches (a field of 0 matches any) and own the instance, closing it when the object is
// destroyed; when none matches or the open fails the object holds no instance (ID 0).
#include <cstdint>

class CAComponent {
public:
    // An instance opened elsewhere, which this object never closes.
    struct Instance {
        int32_t id;
    };

    explicit CAComponent(uint32_t type, uint32_t subType = 0, uint32_t manufacturer = 0);
    explicit CAComponent(Instance instance);
    virtual ~CAComponent();
    CAComponent(const CAComponent&) = delete;
    CAComponent& operator=(const CAComponent&) = delete;

    int32_t ID() const { return id_; }
    bool Initialised() const { return initialised_; }
    bool CloseComponentOnDestroy() const { return closeOnDestroy_; }

    // Closes an instance this object owns; the object then holds none.
    void Close();

    static int32_t CountComponents(uint32_t type, uint32_t subType, uint32_t manufacturer);
    // The first matching component after `previous` (0: from the first); 0 when none.
    static int32_t FindNextComponent(uint32_t type, uint32_t subType, uint32_t manufacturer,
                                     int32_t previous);
    // The new instance, or -1 when the component cannot be opened.
    static int32_t OpenAComponent(int32_t component);
    static void CloseComponent(int32_t instance);

protected:
    enum class LogCount { No, Yes };
    CAComponent(uint32_t type, uint32_t subType, uint32_t manufacturer, LogCount logCount);

private:
    void Open(uint32_t type, uint32_t subType, uint32_t manufacturer, LogCount logCount);

    int32_t id_ = 0;
    bool initialised_ = false;
    bool closeOnDestroy_ = false;
};
