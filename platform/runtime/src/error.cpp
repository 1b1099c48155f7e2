// Standard texts of the standard error numbers, as the Chinese platform words them.
#include "runtime/error.h"

namespace rt {

std::string standardText(int32_t number) {
    switch (number) {
        case kInvalidCall:
            return "无效的过程调用或参数";
        case kOverflow:
            return "溢出";
        case kSubscriptOutOfRange:
            return "下标越界";
        case kDivisionByZero:
            return "除数为零";
        case kTypeMismatch:
            return "类型不匹配";
        case kFileNotFound:
            return "文件未找到";
        case kObjectNotSet:
            return "对象变量或 With 块变量未设置";
        case kInvalidPropertyValue:
            return "无效属性值";
        case kCannotCreateObject:
            return "ActiveX 部件不能创建对象";
        case kNotSupported:
            return "对象不支持该属性或方法";
        case kWrongArgumentCount:
            return "错误的参数号或无效的属性赋值";
        case kIndexOutOfBounds:
            return "索引超出范围";
        default:
            return "应用程序定义的错误或对象定义的错误";
    }
}

void raise(int32_t number) {
    throw Error(number, standardText(number));
}

}  // namespace rt
